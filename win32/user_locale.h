#pragma once
// Formats of the user's locale.

#include <string>

namespace win32 {

// The user's decimal separator (UTF-8), "." when the system gives none.
std::string userDecimalSeparator();

}  // namespace win32
