/*
 * Checks colour lookup against the system's values: names written in any case, the byte order of
 * fixed colours, and the bounds of stored integers.
 */
#include "win32/color.h"

#include <gtest/gtest.h>

namespace win32 {
namespace {

TEST(Color, NamedAndStoredColoursWithTheSystemsValues) {
  // clBtnFace is system index 15, expected both for the exact spelling and for the upper-case one.
  const Color btnFace{Color::Kind::System, 15};
  // Each case holds a result computed as the array is built, the expected value, and a label that
  // is printed when the two differ.
  const struct {
    std::optional<Color> got;
    std::optional<Color> want;
    const char* what;
  } cases[] = {
      {colorNamed("clBtnFace"), btnFace, "the window's stored colour"},
      {colorNamed("CLBTNFACE"), btnFace, "any case"},
      {colorNamed("clWindowText"), Color{Color::Kind::System, 8}, "the stored font colour"},
      // Fixed colours are 0x00BBGGRR, red in the low byte.
      {colorNamed("clRed"), Color{Color::Kind::Rgb, 0x0000FF}, "clRed"},
      {colorNamed("clNavy"), Color{Color::Kind::Rgb, 0x800000}, "clNavy"},
      {colorNamed("clWhite"), Color{Color::Kind::Rgb, 0xFFFFFF}, "clWhite"},
      {colorNamed("clPlaid"), std::nullopt, "an unknown name"},
      {colorNamed(""), std::nullopt, "no name"},
      {colorFromInteger(0x00FF8040), Color{Color::Kind::Rgb, 0xFF8040}, "a stored integer"},
      {colorFromInteger(0), Color{Color::Kind::Rgb, 0}, "black"},
      {colorFromInteger(-1), std::nullopt, "a negative integer"},
      {colorFromInteger(0x1000000), std::nullopt, "more than 24 bits"},
  };
  // Comparing optionals checks both presence and value, so a colour found for an unknown name
  // fails the test too.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace
}  // namespace win32
