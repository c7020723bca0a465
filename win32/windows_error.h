#pragma once
// A failing Win32 call, with the system's description of the error.

#include <string_view>

#include "base/failure.h"

namespace win32 {

BASE_FAILURE_KIND(WindowsError, base::Failure);

// Throws WindowsError "<what>: <the system's message for GetLastError()>".
[[noreturn]] void throwLastError(std::string_view what);

// The system's message for an error code, without trailing line breaks; empty if it has none.
std::string systemMessage(unsigned long code);

}  // namespace win32
