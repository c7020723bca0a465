#include "win32/wide.h"

#include "base/utf.h"

namespace win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 boundary speaks UTF-16");

std::wstring toWide(std::string_view utf8) {
  const std::u16string utf16 = base::utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string toUtf8(std::wstring_view wide) {
  return base::utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace win32
