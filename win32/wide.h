#pragma once
// UTF-8 <-> UTF-16 at the Win32 boundary (wchar_t is 16 bits on Windows).

#include <string>
#include <string_view>

namespace win32 {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

}  // namespace win32
