#include "win32/windows_error.h"

#include <windows.h>

#include <string>

#include "win32/wide.h"

namespace win32 {

std::string systemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return {};
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  return toUtf8(text);
}

void throwLastError(std::string_view what) {
  const DWORD code = GetLastError();
  std::string message(what);
  std::string description = systemMessage(code);
  if (description.empty()) description = "system error " + std::to_string(code);
  message += ": ";
  message += description;
  throw WindowsError(message);
}

}  // namespace win32
