#include "win32/scaling.h"

#include <gtest/gtest.h>

namespace win32 {
namespace {

TEST(ScaleRounded, RoundsHalvesAwayFromZeroLikeMulDiv) {
  struct Case {
    int value, numerator, denominator, expected;
  };
  const Case cases[] = {
      {-11, 120, 96, -14},  // -13.75
      {-11, 144, 96, -17},  // -16.5: half away from zero
      {11, 144, 96, 17},    // 16.5
      {75, 16, 13, 92},     // 92.3
      {25, 16, 13, 31},     // 30.77
      {8, 15, 13, 9},       // 9.23
      {0, 7, 3, 0},
      {10, -3, 4, -8},                               // -7.5 from a negative numerator
      {10, 3, -4, -8},                               // and from a negative denominator
      {1'000'000, 1'000'000, 1'000, 1'000'000'000},  // the product needs 64 bits
      {42, 5, 0, 42},  // no density: unchanged rather than a division by zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaleRounded(c.value, c.numerator, c.denominator), c.expected)
        << c.value << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(FontHeightForScreen, ScalesOnlyOffTheDesignDensity) {
  EXPECT_EQ(fontHeightForScreen(-11, 96, 96), -11);
  EXPECT_EQ(fontHeightForScreen(-11, 120, 96), -14);
  EXPECT_EQ(fontHeightForScreen(-11, 144, 96), -17);
  EXPECT_EQ(fontHeightForScreen(-11, 72, 96), -8);  // -8.25
}

TEST(ScaleBounds, ScalesPositionAndSizeEachOnItsOwn) {
  // Button1 of Form1 at a text height of 16 instead of 13.
  EXPECT_EQ(scaleBounds({8, 64, 75, 25}, 16, 13), (Bounds{10, 79, 92, 31}));
  EXPECT_EQ(scaleBounds({128, 64, 75, 25}, 13, 13), (Bounds{128, 64, 75, 25}));
}

}  // namespace
}  // namespace win32
