#include "sql/decimal_math.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sql {

namespace {

using u128 = unsigned __int128;

// 10^exponent for exponent <= 38; beyond that no magnitude reaches it.
bool powerOfTen(unsigned exponent, u128& out) {
  if (exponent > 38) return false;
  out = 1;
  for (unsigned i = 0; i < exponent; ++i) out *= 10;
  return true;
}

std::string digitsOf(u128 value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

// Compares |a| and |b|: the whole parts as numbers, then the fractions digit by digit, which
// needs no multiplication and so cannot overflow whatever the scales.
int compareMagnitudes(const jet::Decimal& a, const jet::Decimal& b) {
  if (a.scale == b.scale) return a.magnitude < b.magnitude ? -1 : (a.magnitude > b.magnitude ? 1 : 0);
  u128 unitA = 0, unitB = 0;
  const bool hasUnitA = powerOfTen(a.scale, unitA);
  const bool hasUnitB = powerOfTen(b.scale, unitB);
  const u128 wholeA = hasUnitA ? a.magnitude / unitA : 0;
  const u128 wholeB = hasUnitB ? b.magnitude / unitB : 0;
  if (wholeA != wholeB) return wholeA < wholeB ? -1 : 1;
  auto fractionDigits = [](const jet::Decimal& d, bool hasUnit, u128 unit) {
    std::string digits = digitsOf(hasUnit ? d.magnitude % unit : d.magnitude);
    if (digits.size() < d.scale) digits.insert(0, d.scale - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
  };
  const int order = fractionDigits(a, hasUnitA, unitA).compare(fractionDigits(b, hasUnitB, unitB));
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

jet::Decimal decimalFromInteger(int64_t value) {
  jet::Decimal d;
  d.negative = value < 0;
  d.magnitude = d.negative ? static_cast<u128>(-(static_cast<__int128>(value))) : static_cast<u128>(value);
  return d;
}

jet::Decimal decimalFromCurrency(jet::Currency value) {
  jet::Decimal d = decimalFromInteger(value.tenThousandths);
  d.scale = 4;
  return d;
}

int compareDecimals(const jet::Decimal& a, const jet::Decimal& b) {
  const bool negativeA = a.negative && a.magnitude != 0;
  const bool negativeB = b.negative && b.magnitude != 0;
  if (negativeA != negativeB) return negativeA ? -1 : 1;
  const int order = compareMagnitudes(a, b);
  return negativeA ? -order : order;
}

bool rescaleDecimal(jet::Decimal& value, uint8_t scale) {
  u128 factor = 0;
  if (value.magnitude != 0 && scale > value.scale) {
    if (!powerOfTen(scale - value.scale, factor) || value.magnitude > kMaxDecimalMagnitude / factor) {
      return false;
    }
    value.magnitude *= factor;
  } else if (value.magnitude != 0 && scale < value.scale) {
    if (!powerOfTen(value.scale - scale, factor) || value.magnitude % factor != 0) return false;
    value.magnitude /= factor;
  }
  value.scale = scale;
  return true;
}

bool addDecimal(jet::Decimal& total, const jet::Decimal& value) {
  const bool totalNegative = total.negative && total.magnitude != 0;
  const bool valueNegative = value.negative && value.magnitude != 0;
  if (totalNegative == valueNegative || value.magnitude == 0 || total.magnitude == 0) {
    if (value.magnitude > kMaxDecimalMagnitude - total.magnitude) return false;
    const bool negative = total.magnitude == 0 ? valueNegative : totalNegative;
    total.magnitude += value.magnitude;
    total.negative = negative;
  } else if (total.magnitude >= value.magnitude) {
    total.magnitude -= value.magnitude;
    total.negative = totalNegative;
  } else {
    total.magnitude = value.magnitude - total.magnitude;
    total.negative = valueNegative;
  }
  if (total.magnitude == 0) total.negative = false;
  return true;
}

long double decimalToLongDouble(const jet::Decimal& value) {
  const long double result =
      static_cast<long double>(value.magnitude) / std::pow(10.0L, static_cast<int>(value.scale));
  return value.negative ? -result : result;
}

double decimalToDouble(const jet::Decimal& value) {
  constexpr u128 kExactInDouble = u128{1} << 53;
  double result = 0;
  if (value.magnitude < kExactInDouble && value.scale <= 22) {
    // Both operands are exact doubles, so the one division rounds correctly.
    result = static_cast<double>(value.magnitude) / std::pow(10.0, value.scale);
  } else {
    std::string text = digitsOf(value.magnitude) + "e-" + std::to_string(value.scale);
    std::from_chars(text.data(), text.data() + text.size(), result);
  }
  return value.negative ? -result : result;
}

}  // namespace sql
