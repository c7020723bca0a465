#pragma once
// The driver's output is UTF-8 lines; Win32 hands it UTF-16.

#include <string>
#include <string_view>

namespace e2e {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

// The text of a window, UTF-8.
std::string windowText(void* hwnd);

// Quotes a text for one output line: CR, LF, tab, backslash and the quote become escapes,
// so a multi-line box text stays on one line and can be compared exactly.
std::string escaped(std::string_view utf8);

}  // namespace e2e
