#include "values/nearest_floating.h"

#include "values/exact_decimal.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace jet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t digitsFrom(std::string_view text, size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

// A halfway point between two Doubles has at most 768 significant digits (Singles: 113), so
// the first 800 digits and whether any digit other than 0 follows decide the nearest value.
constexpr size_t kKeptDigits = 800;
// 0.d times 10^400 is beyond any Double and 10^-400 far below half the smallest one.
constexpr int64_t kFarPower = 400;

// The number as 0.digits times 10^power: at most kKeptDigits digits, then a 1 that stands for
// all the digits after them when any is not 0; no digits for 0.
struct Significant {
  char digits[kKeptDigits + 1];
  size_t count = 0;
  int64_t power = 0;
};

Significant significantOf(std::string_view decimal) {
  if (decimal.empty() || decimalNumberLength(decimal) != decimal.size()) {
    throw std::invalid_argument("not a decimal number");
  }
  Significant out;
  bool significant = false, afterPoint = false, moreDigits = false;
  size_t at = 0;
  for (; at < decimal.size() && decimal[at] != 'e' && decimal[at] != 'E'; ++at) {
    const char c = decimal[at];
    if (c == '.') {
      afterPoint = true;
    } else if (!significant && c == '0') {
      out.power -= afterPoint ? 1 : 0;
    } else {
      significant = true;
      out.power += afterPoint ? 0 : 1;
      if (out.count < kKeptDigits) {
        out.digits[out.count++] = c;
      } else if (c != '0') {
        moreDigits = true;
      }
    }
  }
  if (moreDigits) out.digits[out.count++] = '1';
  if (at < decimal.size()) {
    ++at;
    const bool negative = decimal[at] == '-';
    if (decimal[at] == '+' || decimal[at] == '-') ++at;
    // Saturates far beyond the number of digits any text in memory can have.
    int64_t exponent = 0;
    for (; at < decimal.size() && exponent < 1'000'000'000'000'000; ++at) {
      exponent = exponent * 10 + (decimal[at] - '0');
    }
    out.power += negative ? -exponent : exponent;
  }
  out.power = out.power > kFarPower ? kFarPower : (out.power < -kFarPower ? -kFarPower : out.power);
  return out;
}

// The first count significant digits from `from` as a whole number; at most 19 (10^19 < 2^64).
uint64_t wholeOfDigits(const Significant& number, size_t from, size_t count) {
  uint64_t whole = 0;
  for (size_t i = from; i < from + count; ++i) {
    whole = whole * 10 + static_cast<uint64_t>(number.digits[i] - '0');
  }
  return whole;
}

// The significant digits as a whole number.
BigWhole wholeOf(const Significant& number) {
  BigWhole whole(0);
  for (size_t at = 0; at < number.count; at += 19) {
    const size_t count = std::min<size_t>(19, number.count - at);
    uint64_t scale = 1;
    for (size_t i = 0; i < count; ++i) scale *= 10;
    whole.multiply(scale);
    whole.add(wholeOfDigits(number, at, count));
  }
  return whole;
}

template <typename Floating>
struct Layout;
template <>
struct Layout<double> {
  using Bits = uint64_t;
  static constexpr int kFractionBits = 52;
  static constexpr int64_t kExponentOffset = 1075;  // the value is m * 2^(field - offset)
};
template <>
struct Layout<float> {
  using Bits = uint32_t;
  static constexpr int kFractionBits = 23;
  static constexpr int64_t kExponentOffset = 150;
};

// Non-negative floating values in the order of their bit patterns, infinity last. The value
// of bits is at least as near to the number as the one below it when the number lies above the
// midpoint between them, or on it and bits is even (ties go to the even one, as the C library
// and std::from_chars round).
template <typename Floating>
bool roundsToOrAbove(const ExactDecimal& number, typename Layout<Floating>::Bits bits) {
  using L = Layout<Floating>;
  if (bits == 0) return true;
  const uint64_t field = bits >> L::kFractionBits;
  const uint64_t fraction = bits & ((uint64_t{1} << L::kFractionBits) - 1);
  const uint64_t m = field == 0 ? fraction : fraction | (uint64_t{1} << L::kFractionBits);
  const int64_t exponent = static_cast<int64_t>(field == 0 ? 1 : field) - L::kExponentOffset;
  // At a power of two the step down is half the step up.
  const int order = fraction == 0 && field > 1 ? number.compareWith(4 * m - 1, exponent - 2)
                                               : number.compareWith(2 * m - 1, exponent - 1);
  return order > 0 || (order == 0 && bits % 2 == 0);
}

// A number of few digits times or divided by a small power of ten, both held exactly by the
// type, is read in one operation, which rounds correctly; most numbers people write are such.
template <typename Floating>
std::optional<Floating> exactByOneOperation(const Significant& number) {
  static_assert(FLT_EVAL_METHOD == 0, "each operation must round to its own type");
  constexpr int kExactPowers = std::is_same_v<Floating, float> ? 10 : 22;  // 5^n < 2^digits
  constexpr uint64_t kExactWholes = uint64_t{1} << std::numeric_limits<Floating>::digits;
  const int64_t power = number.power - static_cast<int64_t>(number.count);
  if (number.count > 19 || power > kExactPowers || power < -kExactPowers) return std::nullopt;
  const uint64_t whole = wholeOfDigits(number, 0, number.count);
  if (whole > kExactWholes) return std::nullopt;
  Floating ten = 1;
  for (int64_t i = power < 0 ? -power : power; i > 0; --i) ten *= 10;  // exact all the way
  return power < 0 ? static_cast<Floating>(whole) / ten : static_cast<Floating>(whole) * ten;
}

// Correctly rounded by exact comparison with the midpoints around a first guess from long
// double arithmetic (wider than a Double in both precision and range), which is at most a
// step or two away; a bad guess would cost time, never the result. So the result depends on
// neither the C library's reading of numbers (mingw-w64's strtod misrounds some numbers just
// below a power of two, and subnormal ties) nor the locale's decimal point.
template <typename Floating>
Floating nearest(std::string_view decimal) {
  using Bits = typename Layout<Floating>::Bits;
  const Significant number = significantOf(decimal);
  if (number.count == 0) return 0;
  if (const std::optional<Floating> read = exactByOneOperation<Floating>(number)) return *read;

  const ExactDecimal exact(wholeOf(number), number.power - static_cast<int64_t>(number.count));
  constexpr Bits kInfinity = std::bit_cast<Bits>(std::numeric_limits<Floating>::infinity());
  // The first 19 digits times the power of ten: a few roundings away from the number.
  const size_t used = std::min<size_t>(19, number.count);
  const uint64_t leading = wholeOfDigits(number, 0, used);
  const long double guess =
      timesPowerOfTen(static_cast<long double>(leading), number.power - static_cast<int64_t>(used));
  Bits low = 0, high = 0;  // roundsToOrAbove(low), not roundsToOrAbove(high)
  Bits start = kInfinity;
  if (guess < static_cast<long double>(std::numeric_limits<Floating>::max())) {
    start = std::bit_cast<Bits>(static_cast<Floating>(guess));
  }
  if (roundsToOrAbove<Floating>(exact, start)) {
    low = start;
    for (Bits step = 1;; step *= 2) {
      if (kInfinity - low < step) {
        high = kInfinity + 1;
        break;
      }
      if (!roundsToOrAbove<Floating>(exact, low + step)) {
        high = low + step;
        break;
      }
      low += step;
    }
  } else {
    high = start;
    for (Bits step = 1;; step *= 2) {
      if (high < step) {
        low = 0;
        break;
      }
      if (roundsToOrAbove<Floating>(exact, high - step)) {
        low = high - step;
        break;
      }
      high -= step;
    }
  }
  while (high - low > 1) {
    const Bits middle = low + (high - low) / 2;
    (roundsToOrAbove<Floating>(exact, middle) ? low : high) = middle;
  }
  return std::bit_cast<Floating>(low);
}

}  // namespace

size_t decimalNumberLength(std::string_view text) {
  size_t at = digitsFrom(text, 0);
  size_t digitCount = at;
  if (at < text.size() && text[at] == '.') {
    const size_t fractionEnd = digitsFrom(text, at + 1);
    digitCount += fractionEnd - at - 1;
    at = fractionEnd;
  }
  if (digitCount == 0) return 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const size_t exponentEnd = digitsFrom(text, exponent);
    if (exponentEnd > exponent) at = exponentEnd;
  }
  return at;
}

double nearestDouble(std::string_view decimal) { return nearest<double>(decimal); }
float nearestSingle(std::string_view decimal) { return nearest<float>(decimal); }

}  // namespace jet
