#pragma once
// The message dialog: modal, captioned with the application title, no icon, the text in one
// label wrapped to at most half the screen's width with tabs expanded, and one "OK" button
// that Enter and Esc press as well. Centred on the screen; the program's other windows take
// no input while it is up.

#include <string_view>

namespace win32 {

// Shows `text` (UTF-8) and returns when the user has closed the dialog. An empty text
// gives an empty dialog. Throws WindowsError if the dialog cannot be created.
void showMessage(std::string_view text);

}  // namespace win32
