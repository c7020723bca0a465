#pragma once
// Data embedded in the executable at build time.

#include <string_view>

namespace win32 {

// The bytes of the RCDATA resource `name` of the executable; they live as long as the
// process. Throws WindowsError when there is no such resource.
std::string_view rcdataResource(std::string_view name);

}  // namespace win32
