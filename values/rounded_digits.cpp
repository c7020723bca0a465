#include "values/rounded_digits.h"

#include <bit>
#include <cmath>
#include <stdexcept>

#include "values/exact_decimal.h"

namespace jet {

RoundedDigits roundedDigits(double value, int count) {
  if (!(value >= 0) || std::isinf(value) || count < 1 || count > 17) {
    throw std::invalid_argument("no digits of this value");
  }
  if (value == 0) return {};
  const auto bits = std::bit_cast<uint64_t>(value);
  const uint64_t field = bits >> 52;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t m = field == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int64_t q = static_cast<int64_t>(field == 0 ? 1 : field) - 1075;  // value = m * 2^q

  uint64_t lowest = 1;  // 10^(count - 1)
  for (int i = 1; i < count; ++i) lowest *= 10;
  const uint64_t beyond = lowest * 10;
  // floor(log10(value)) or one less, from the place of its highest bit (78913 / 2^18 is just
  // below log10(2), close enough for every Double's place).
  const int64_t highestBit = q + 63 - std::countl_zero(m);
  int exponent = static_cast<int>((highestBit * 78913) >> 18);
  for (;;) {
    const int64_t power = exponent - count + 1;  // of the last digit
    // A first guess in long double, a few roundings away; then exactly: the digits whose
    // half-step either side holds the value, on a tie the even ones.
    const long double guess = timesPowerOfTen(value, -power);
    auto digits = static_cast<uint64_t>(guess + 0.5L);
    for (;;) {
      const int above = ExactDecimal(BigWhole(2 * digits + 1), power).compareWith(m, q + 1);
      if (above < 0 || (above == 0 && digits % 2 == 1)) {
        ++digits;
        continue;
      }
      if (digits == 0) break;
      const int below = ExactDecimal(BigWhole(2 * digits - 1), power).compareWith(m, q + 1);
      if (below > 0 || (below == 0 && digits % 2 == 1)) {
        --digits;
        continue;
      }
      break;
    }
    if (digits > beyond) {  // the guessed place was one too low
      ++exponent;
      continue;
    }
    if (digits == beyond) return {lowest, exponent + 1};
    return {digits, exponent};
  }
}

}  // namespace jet
