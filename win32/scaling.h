#pragma once
// The arithmetic of fitting a form designed at one screen density and font to another.
// Portable, so it is tested natively; the form applies it when its layout has been read.

#include <cstdint>

namespace win32 {

// value * numerator / denominator, rounded to the nearest whole number with halves away
// from zero (as the system's MulDiv). A zero denominator leaves the value unchanged.
constexpr int scaleRounded(int value, int numerator, int denominator) {
  if (denominator == 0) return value;
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t magnitude = (product < 0 ? -product : product);
  const int64_t divisor = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  const int64_t rounded = (magnitude + divisor / 2) / divisor;
  return static_cast<int>(negative ? -rounded : rounded);
}

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Bounds&) const = default;
};

// Each of position and size scaled on its own, so a control keeps its designed size
// in proportion to the font whatever its place.
constexpr Bounds scaleBounds(const Bounds& bounds, int numerator, int denominator) {
  return {scaleRounded(bounds.left, numerator, denominator),
          scaleRounded(bounds.top, numerator, denominator),
          scaleRounded(bounds.width, numerator, denominator),
          scaleRounded(bounds.height, numerator, denominator)};
}

// The font height for a screen of screenPixelsPerInch, the form having been designed at
// designPixelsPerInch. Unchanged on a screen of the design density.
constexpr int fontHeightForScreen(int storedHeight, int screenPixelsPerInch,
                                  int designPixelsPerInch) {
  if (screenPixelsPerInch == designPixelsPerInch) return storedHeight;
  return scaleRounded(storedHeight, screenPixelsPerInch, designPixelsPerInch);
}

}  // namespace win32
