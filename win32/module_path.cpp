/*
 * Reads module file names through a buffer that doubles until the name fits, and maps a code
 * address to its module's file name and offset, converting the paths to UTF-8.
 */
#include "win32/module_path.h"

#include <windows.h>

#include <cstdint>

#include "win32/wide.h"
#include "win32/windows_error.h"

namespace win32 {

namespace {

std::wstring modulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throwLastError("Cannot read the module's file name");
    // A length equal to the buffer size means the name was truncated, so only a shorter result is
    // taken as complete.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try again with room to spare
  }
}

}  // namespace

std::string executablePath() { return toUtf8(modulePath(nullptr)); }

bool moduleContaining(const void* address, std::string& fileName, uintptr_t& offset) {
  HMODULE module = nullptr;
  // With the unchanged-refcount flag no reference is taken, so nothing has to be released
  // afterwards.
  if (!address || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                          GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                      static_cast<LPCWSTR>(address), &module)) {
    return false;
  }
  const std::wstring path = modulePath(module);
  const size_t slash = path.find_last_of(L'\\');
  fileName = toUtf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
  offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(module);
  return true;
}

}  // namespace win32
