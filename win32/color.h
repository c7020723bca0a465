#pragma once
// Colours as the stored layout names them: a system colour (follows the user's scheme)
// or a fixed RGB value. Portable; the form turns a Color into a brush.

#include <cstdint>
#include <optional>
#include <string_view>

namespace win32 {

struct Color {
  enum class Kind { System, Rgb };
  Kind kind = Kind::System;
  // System: the index GetSysColor takes (COLOR_BTNFACE is 15). Rgb: 0x00BBGGRR.
  uint32_t value = 0;
  bool operator==(const Color&) const = default;
};

// A colour identifier such as clBtnFace or clRed (without regard to case), or nothing.
std::optional<Color> colorNamed(std::string_view name);

// A stored integer: 0x00BBGGRR. Anything outside 0..0xFFFFFF is no colour.
std::optional<Color> colorFromInteger(int64_t value);

}  // namespace win32
