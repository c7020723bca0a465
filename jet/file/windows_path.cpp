#include "jet/file/windows_path.h"

#include <windows.h>

#include "base/utf.h"

namespace jet {

std::wstring windowsFilePath(const std::string& path) {
  const std::u16string utf16 = base::utf8ToUtf16(path);
  std::wstring wide(utf16.begin(), utf16.end());
  // Already extended-length, or a device: the system takes these as written.
  if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
  // The extended form skips the system's own tidying (relative parts, '/' separators), so it
  // is built from the full path, which GetFullPathNameW makes at any length.
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (full.size() < MAX_PATH) return wide;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace jet
