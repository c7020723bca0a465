#pragma once
// Exact arithmetic on jet::Decimal for comparisons and sums.

#include <cstdint>

#include "jet/value.h"

namespace sql {

// The largest magnitude a computed Decimal may have: 38 digits, so it keeps precision 38.
inline constexpr unsigned __int128 kMaxDecimalMagnitude =
    static_cast<unsigned __int128>(10'000'000'000'000'000'000ULL) * 10'000'000'000'000'000'000ULL - 1;
inline constexpr uint8_t kDecimalPrecision = 38;

jet::Decimal decimalFromInteger(int64_t value);
jet::Decimal decimalFromCurrency(jet::Currency value);

// -1, 0 or 1; exact for any two scales.
int compareDecimals(const jet::Decimal& a, const jet::Decimal& b);

// Sets value's scale to scale without losing digits; false if that would drop a non-zero
// digit or take the magnitude past kMaxDecimalMagnitude.
bool rescaleDecimal(jet::Decimal& value, uint8_t scale);

// total += value, both of the same scale; false (total unchanged) if the result would pass
// kMaxDecimalMagnitude.
bool addDecimal(jet::Decimal& total, const jet::Decimal& value);

long double decimalToLongDouble(const jet::Decimal& value);

// The double nearest to value, as the same number written in a statement would read.
double decimalToDouble(const jet::Decimal& value);

}  // namespace sql
