#include "win32/windows_error.h"

#include <windows.h>

#include <string>

#include "base/system_message.h"

namespace win32 {

void throwLastError(std::string_view what) {
  const DWORD code = GetLastError();
  std::string message(what);
  message += ": ";
  message += base::describeSystemError(code);
  message += ".";
  throw WindowsError(message);
}

}  // namespace win32
