#include "win32/color.h"

#include <gtest/gtest.h>

namespace win32 {
namespace {

TEST(ColorNamed, SystemAndFixedColours) {
  EXPECT_EQ(colorNamed("clBtnFace"), (Color{Color::Kind::System, 15}));
  EXPECT_EQ(colorNamed("clWindowText"), (Color{Color::Kind::System, 8}));
  EXPECT_EQ(colorNamed("CLBTNFACE"), (Color{Color::Kind::System, 15}));
  EXPECT_EQ(colorNamed("clRed"), (Color{Color::Kind::Rgb, 0x0000FF}));
  EXPECT_EQ(colorNamed("clNavy"), (Color{Color::Kind::Rgb, 0x800000}));
  EXPECT_EQ(colorNamed("clWhite"), (Color{Color::Kind::Rgb, 0xFFFFFF}));
  EXPECT_FALSE(colorNamed("clPlaid"));
  EXPECT_FALSE(colorNamed(""));
}

TEST(ColorFromInteger, OnlyTwentyFourBitValues) {
  EXPECT_EQ(colorFromInteger(0x00FF8040), (Color{Color::Kind::Rgb, 0xFF8040}));
  EXPECT_EQ(colorFromInteger(0), (Color{Color::Kind::Rgb, 0}));
  EXPECT_FALSE(colorFromInteger(-1));
  EXPECT_FALSE(colorFromInteger(0x1000000));
}

}  // namespace
}  // namespace win32
