#include "jet/file/windows_path.h"

#include <windows.h>

#include "base/full_path.h"
#include "base/utf.h"

namespace jet {

namespace {

std::wstring wide(const std::string& utf8) {
  const std::u16string utf16 = base::utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

}  // namespace

std::wstring windowsFilePath(const std::string& path) {
  std::wstring given = wide(path);
  // Already extended-length, or a device: the system takes these as written.
  if (given.starts_with(L"\\\\?\\") || given.starts_with(L"\\\\.\\")) return given;
  // The extended form skips the system's own tidying (relative parts, '/' separators), so it
  // is built from the full path, which the system makes at any length.
  const std::wstring full = wide(base::fullPath(path));
  if (full.size() < MAX_PATH) return given;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace jet
