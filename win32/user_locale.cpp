#include "win32/user_locale.h"

#include <windows.h>

#include "win32/wide.h"

namespace win32 {

std::string userDecimalSeparator() {
  wchar_t separator[8] = {};  // the system allows at most four characters
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  if (length <= 1) return ".";
  return toUtf8(std::wstring_view(separator, static_cast<size_t>(length - 1)));
}

}  // namespace win32
