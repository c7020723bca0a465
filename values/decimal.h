#pragma once
// Exact arithmetic on jet::Decimal, and its conversions: from whole numbers and currency, to
// the nearest double and to text. Every part of the program that works with decimals uses
// these, so that they compare, add, round and print alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/value.h"

namespace jet {

// The largest magnitude a computed Decimal may have: 38 digits, so it keeps precision 38.
inline constexpr unsigned __int128 kMaxDecimalMagnitude =
    static_cast<unsigned __int128>(10'000'000'000'000'000'000ULL) * 10'000'000'000'000'000'000ULL -
    1;
inline constexpr uint8_t kDecimalPrecision = 38;
// Currency is a whole number of ten-thousandths.
inline constexpr uint8_t kCurrencyScale = 4;

Decimal decimalFromInteger(int64_t value);
Decimal decimalFromCurrency(Currency value);

// A decimal as written: an optional sign, then digits with at most one '.' among them (at least
// one digit), kept exactly, its scale the number of digits after the point ("-3.250" is
// -3250 at scale 3). Empty for any other text, and past 38 digits after the leading zeros or
// 38 after the point.
std::optional<Decimal> parseDecimal(std::string_view text);

// -1, 0 or 1; exact for any two scales.
int compareDecimals(const Decimal& a, const Decimal& b);

// Sets value's scale to scale without losing digits; false if that would drop a non-zero
// digit or take the magnitude past kMaxDecimalMagnitude.
bool rescaleDecimal(Decimal& value, uint8_t scale);

// Whether value has at most `precision` digits in all (precision 38 or less).
bool fitsPrecision(const Decimal& value, uint8_t precision);

// total += value, both of the same scale; false (total unchanged) if the result would pass
// kMaxDecimalMagnitude.
bool addDecimal(Decimal& total, const Decimal& value);

// a + b exactly, then rounded to at most `kept` significant digits (places after the point
// are given up, a half rounded away from zero); empty when the whole part alone needs more.
// The two may lie any distance apart, also beyond what kMaxDecimalMagnitude holds.
std::optional<Decimal> addKeepingDigits(const Decimal& a, const Decimal& b, int kept);

// a * b and a / b (b not 0) rounded as addKeepingDigits does, and to at most maxScale places
// after the point; empty when the whole part alone needs more than `kept` digits, and for a
// divisor of more than 37 digits.
std::optional<Decimal> multiplyKeepingDigits(const Decimal& a, const Decimal& b, int kept,
                                             int maxScale);
std::optional<Decimal> divideKeepingDigits(const Decimal& a, const Decimal& b, int kept,
                                           int maxScale);

// value with at most maxScale digits after the point, a half rounded away from zero.
Decimal roundDecimal(const Decimal& value, uint8_t maxScale);

// The double nearest to value (correctly rounded), as the same number written in a statement
// would read.
double decimalToDouble(const Decimal& value);

// value in long double, for a mean that is divided once more before it becomes a double.
long double decimalToLongDouble(const Decimal& value);

// Exact, never in exponent form, trailing zeros after the point dropped, no sign on zero:
// "-1110.554", "5", "0.005".
std::string decimalText(const Decimal& value, std::string_view separator = ".");

}  // namespace jet
