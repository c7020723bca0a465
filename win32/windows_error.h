#pragma once
// A failing Win32 call, with the system's description of the error.

#include <string_view>

#include "base/failure.h"

namespace win32 {

BASE_FAILURE_KIND(WindowsError, base::Failure);

// Throws WindowsError "<what>: <the system's message for GetLastError()>".
[[noreturn]] void throwLastError(std::string_view what);

}  // namespace win32
