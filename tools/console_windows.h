#pragma once
// The Windows console's part that tests reach directly.

#include <windows.h>

#include <string_view>

namespace mdbtool {

// Writes UTF-8 text to a handle: as UTF-16 characters when it is a console, as the bytes
// themselves otherwise (a file, a pipe). False on failure.
bool writeUtf8(HANDLE handle, std::string_view text);

}  // namespace mdbtool
