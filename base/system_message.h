#pragma once
// The system's words for a Windows error code (FormatMessageW); Windows only.

#include <string>

namespace base {

// UTF-8, without the trailing line break, spaces and full stop, so that it fits inside a
// sentence; empty when the system has no message for the code.
std::string systemMessage(unsigned long code);

// The system's message, or "Windows error <code>" when it has none.
std::string describeSystemError(unsigned long code);

}  // namespace base
