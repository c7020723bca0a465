#include "base/system_message.h"

#include <windows.h>

#include "base/utf.h"

namespace base {

std::string systemMessage(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message;
  if (length != 0 && text != nullptr) message.assign(reinterpret_cast<char16_t*>(text), length);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' ||
                              message.back() == u' ' || message.back() == u'.')) {
    message.pop_back();
  }
  return utf16ToUtf8(message);
}

std::string describeSystemError(unsigned long code) {
  std::string message = systemMessage(code);
  if (message.empty()) message = "Windows error " + std::to_string(code);
  return message;
}

}  // namespace base
