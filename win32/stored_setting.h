#pragma once
// Checked reading of stored settings that the window components share.

#include <string_view>

#include "runtime/layout.h"

namespace win32 {

// Setting names are matched without regard to case, as the layout reader matches "Name".
bool isProperty(std::string_view property, std::string_view name);

// The value as an integer within [minimum, maximum]; LayoutError naming the setting otherwise.
int storedInteger(const runtime::LayoutValue& value, int minimum, int maximum, const runtime::LayoutReader& reader,
                  std::string_view property);

// Throws LayoutError: "<object path>.<property>: <problem> (line N)".
[[noreturn]] void rejectSetting(const runtime::LayoutValue& value, const runtime::LayoutReader& reader,
                                std::string_view property, std::string_view problem);

}  // namespace win32
