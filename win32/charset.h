#pragma once
// Character sets of a font as the stored layout names them (Font.Charset). Portable.

#include <cstdint>
#include <optional>
#include <string_view>

namespace win32 {

// The system's character set number for an identifier such as DEFAULT_CHARSET or
// GB2312_CHARSET (without regard to case), or nothing.
std::optional<uint8_t> charsetNamed(std::string_view name);

}  // namespace win32
