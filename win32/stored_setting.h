#pragma once
// Checked reading of stored settings that the window components share. A value that does not
// fit fails with LayoutError saying what was expected; the layout reader adds the place
// ("Form1.Left, line 2: ").

#include <cstdint>
#include <string_view>

#include "runtime/layout.h"
#include "win32/color.h"

namespace win32 {

// Setting names are matched without regard to case, as the layout reader matches "Name".
bool isProperty(std::string_view property, std::string_view name);

// The value as an integer within [minimum, maximum].
int storedInteger(const runtime::LayoutValue& value, int minimum, int maximum);
// A colour name such as clBtnFace, or a 24-bit RGB integer.
Color storedColor(const runtime::LayoutValue& value);
// A character-set name such as DEFAULT_CHARSET, or an integer from 0 to 255.
uint8_t storedCharset(const runtime::LayoutValue& value);

// Throws LayoutError with the problem alone.
[[noreturn]] void rejectSetting(std::string_view problem);

}  // namespace win32
