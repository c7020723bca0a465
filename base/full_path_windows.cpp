// GetFullPathNameW directly: std::filesystem's own conversions would bring the C++ library's
// whole locale machinery into the executable (800 KB, more than half of population.exe).
#include <windows.h>

#include "base/full_path.h"
#include "base/utf.h"

namespace base {

std::string fullPath(const std::string& path) {
  const std::u16string utf16 = utf8ToUtf16(path);
  const auto* wide = reinterpret_cast<const wchar_t*>(utf16.c_str());
  const DWORD needed = GetFullPathNameW(wide, 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::u16string full(needed, u'\0');
  const DWORD length =
      GetFullPathNameW(wide, needed, reinterpret_cast<wchar_t*>(full.data()), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return utf16ToUtf8(full);
}

}  // namespace base
