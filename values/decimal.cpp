#include "values/decimal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "values/nearest_floating.h"

namespace jet {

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
    digits += static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Compares |a| and |b|: the whole parts as numbers, then the fractions digit by digit, which
// needs no multiplication and so cannot overflow whatever the scales.
int compareMagnitudes(const Decimal& a, const Decimal& b) {
  if (a.scale == b.scale)
    return a.magnitude < b.magnitude ? -1 : (a.magnitude > b.magnitude ? 1 : 0);
  u128 unitA = 0, unitB = 0;
  const bool hasUnitA = powerOfTen(a.scale, unitA);
  const bool hasUnitB = powerOfTen(b.scale, unitB);
  const u128 wholeA = hasUnitA ? a.magnitude / unitA : 0;
  const u128 wholeB = hasUnitB ? b.magnitude / unitB : 0;
  if (wholeA != wholeB) return wholeA < wholeB ? -1 : 1;
  auto fractionDigits = [](const Decimal& d, bool hasUnit, u128 unit) {
    std::string digits = digitsOf(hasUnit ? d.magnitude % unit : d.magnitude);
    if (digits.size() < d.scale) digits.insert(0, d.scale - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
  };
  const int order = fractionDigits(a, hasUnitA, unitA).compare(fractionDigits(b, hasUnitB, unitB));
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// digits (leading zeros allowed) / 10^places, rounded off to at most `kept` significant digits
// and `maxScale` places after the point, half away from zero; empty when the whole part alone
// needs more than `kept` digits.
std::optional<Decimal> keepDigits(std::string x, int places, bool negative, int kept,
                                  int maxScale) {
  x.insert(x.begin(), '0');  // room for a carry
  // A carry into a new digit leaves a zero at the end, dropped exactly in the second step.
  // The digits kept are x[0, end): the ones rounded off are left where they are.
  size_t end = x.size();
  const auto firstDigit = [&] { return std::min(x.find_first_not_of('0'), end); };
  for (int pass = 0; pass < 2; ++pass) {
    const int excess =
        std::min(std::max(static_cast<int>(end - firstDigit()) - kept, places - maxScale), places);
    if (excess <= 0) break;
    const bool up = x[end - excess] >= '5';
    end -= static_cast<size_t>(excess);
    places -= excess;
    for (size_t i = end; up && i-- > 0;) {
      if (x[i] == '9') {
        x[i] = '0';
        continue;
      }
      ++x[i];
      break;
    }
  }
  const size_t first = firstDigit();
  if (static_cast<int>(end - first) > kept) return std::nullopt;
  Decimal out;
  for (size_t i = first; i < end; ++i) out.magnitude = out.magnitude * 10 + (x[i] - '0');
  out.scale = static_cast<uint8_t>(places);
  out.negative = negative && out.magnitude != 0;
  return out;
}

bool isNegative(const Decimal& d) { return d.negative && d.magnitude != 0; }

}  // namespace

std::optional<Decimal> parseDecimal(std::string_view text) {
  Decimal out;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    out.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  bool point = false;
  int digits = 0;
  int significant = 0;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      ++digits;
      if (point && ++out.scale > kDecimalPrecision) return std::nullopt;
      if (out.magnitude == 0 && c == '0') continue;  // a leading zero
      if (++significant > kDecimalPrecision) return std::nullopt;
      out.magnitude = out.magnitude * 10 + static_cast<unsigned>(c - '0');
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  return out;
}

Decimal decimalFromInteger(int64_t value) {
  Decimal d;
  d.negative = value < 0;
  // Through unsigned arithmetic so that the most negative value negates safely.
  d.magnitude = d.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return d;
}

Decimal decimalFromCurrency(Currency value) {
  Decimal d = decimalFromInteger(value.tenThousandths);
  d.scale = kCurrencyScale;
  return d;
}

int compareDecimals(const Decimal& a, const Decimal& b) {
  const bool negativeA = a.negative && a.magnitude != 0;
  const bool negativeB = b.negative && b.magnitude != 0;
  if (negativeA != negativeB) return negativeA ? -1 : 1;
  const int order = compareMagnitudes(a, b);
  return negativeA ? -order : order;
}

bool rescaleDecimal(Decimal& value, uint8_t scale) {
  u128 factor = 0;
  if (value.magnitude != 0 && scale > value.scale) {
    if (!powerOfTen(scale - value.scale, factor) ||
        value.magnitude > kMaxDecimalMagnitude / factor) {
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

bool fitsPrecision(const Decimal& value, uint8_t precision) {
  u128 limit = 0;
  return !powerOfTen(precision, limit) || value.magnitude < limit;
}

bool addDecimal(Decimal& total, const Decimal& value) {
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

std::optional<Decimal> multiplyKeepingDigits(const Decimal& a, const Decimal& b, int kept,
                                             int maxScale) {
  const std::string x = digitsOf(a.magnitude), y = digitsOf(b.magnitude);
  std::vector<int> product(x.size() + y.size(), 0);
  for (size_t i = x.size(); i-- > 0;) {
    for (size_t j = y.size(); j-- > 0;) product[i + j + 1] += (x[i] - '0') * (y[j] - '0');
  }
  for (size_t k = product.size(); k-- > 1;) {
    product[k - 1] += product[k] / 10;
    product[k] %= 10;
  }
  std::string digits;
  for (int digit : product) digits += static_cast<char>('0' + digit);
  return keepDigits(std::move(digits), a.scale + b.scale, isNegative(a) != isNegative(b), kept,
                    maxScale);
}

std::optional<Decimal> divideKeepingDigits(const Decimal& a, const Decimal& b, int kept,
                                           int maxScale) {
  // Long division, one digit at a time; the remainder times ten must stay within 128 bits.
  if (b.magnitude == 0 || b.magnitude > kMaxDecimalMagnitude / 10) return std::nullopt;
  const std::string dividend = digitsOf(a.magnitude);
  std::string quotient;
  u128 remainder = 0;
  int places = static_cast<int>(a.scale) - static_cast<int>(b.scale);  // of the digits so far
  int significant = 0;
  for (size_t i = 0;; ++i) {
    const bool more = i < dividend.size();
    if (!more) {
      // Past the dividend's digits each one more is a place after the point.
      if (places >= 0 && (remainder == 0 || significant > kept || places > maxScale)) break;
      ++places;
    }
    remainder = remainder * 10 + static_cast<unsigned>(more ? dividend[i] - '0' : 0);
    const auto digit = static_cast<int>(remainder / b.magnitude);
    remainder %= b.magnitude;
    quotient += static_cast<char>('0' + digit);
    if (significant > 0 || digit != 0) ++significant;
  }
  return keepDigits(std::move(quotient), places, isNegative(a) != isNegative(b), kept, maxScale);
}

std::optional<Decimal> addKeepingDigits(const Decimal& a, const Decimal& b, int kept) {
  // Exact at the larger scale, in decimal digits: the two may lie 57 digits apart, more than
  // 128 bits hold, and rounding either of them first could round the sum twice. Totals of
  // values that carry their own scale are rare enough not to need a faster way.
  const int scale = std::max(a.scale, b.scale);
  const std::string digitsA = digitsOf(a.magnitude);
  const std::string digitsB = digitsOf(b.magnitude);
  const size_t width = std::max(digitsA.size() + (scale - a.scale),
                                digitsB.size() + (scale - b.scale)) +
                       1;  // room for a carry
  // Both at the common scale, padded with zeros in front to the same width.
  auto aligned = [&](const std::string& digits, uint8_t ownScale) {
    const size_t trailing = static_cast<size_t>(scale - ownScale);
    std::string out(width - digits.size() - trailing, '0');
    out += digits;
    out.append(trailing, '0');
    return out;
  };
  std::string x = aligned(digitsA, a.scale);
  std::string y = aligned(digitsB, b.scale);
  bool negative = a.negative && a.magnitude != 0;
  const bool subtract = negative != (b.negative && b.magnitude != 0) && b.magnitude != 0;
  if (subtract && x < y) {  // equal widths: the text order is the order of the numbers
    std::swap(x, y);
    negative = !negative;
  }
  int carry = 0;
  for (size_t i = width; i-- > 0;) {
    int digit = (x[i] - '0') + (subtract ? -(y[i] - '0') : y[i] - '0') + carry;
    carry = digit < 0 ? -1 : (digit > 9 ? 1 : 0);
    x[i] = static_cast<char>('0' + digit - 10 * carry);
  }
  return keepDigits(std::move(x), scale, negative, kept, 255);
}

Decimal roundDecimal(const Decimal& value, uint8_t maxScale) {
  if (value.scale <= maxScale) return value;
  Decimal rounded = value;
  rounded.scale = maxScale;
  u128 divisor = 0;
  if (!powerOfTen(value.scale - maxScale, divisor)) {
    rounded.magnitude = 0;  // below 10^-38 of a unit at maxScale: nothing survives
    return rounded;
  }
  const u128 remainder = value.magnitude % divisor;
  rounded.magnitude /= divisor;
  if (remainder >= divisor - remainder) ++rounded.magnitude;
  return rounded;
}

double decimalToDouble(const Decimal& value) {
  constexpr u128 kExactInDouble = u128{1} << 53;
  double result = 0;
  if (value.magnitude < kExactInDouble && value.scale <= 22) {
    // Both operands are exact doubles, so the one division rounds correctly.
    result = static_cast<double>(value.magnitude) / std::pow(10.0, value.scale);
  } else {
    // Reading the digits rounds once, correctly, where a division by an inexact power of ten
    // or of a magnitude already rounded to 53 bits would round twice.
    const std::string text = digitsOf(value.magnitude) + "e-" + std::to_string(value.scale);
    result = nearestDouble(text);
  }
  return value.negative ? -result : result;
}

long double decimalToLongDouble(const Decimal& value) {
  const long double result =
      static_cast<long double>(value.magnitude) / std::pow(10.0L, static_cast<int>(value.scale));
  return value.negative ? -result : result;
}

std::string decimalText(const Decimal& value, std::string_view separator) {
  std::string digits = digitsOf(value.magnitude);
  if (digits.size() <= value.scale) digits.insert(0, value.scale + 1 - digits.size(), '0');
  const size_t wholeDigits = digits.size() - value.scale;
  size_t fractionEnd = digits.size();
  while (fractionEnd > wholeDigits && digits[fractionEnd - 1] == '0') --fractionEnd;
  std::string text = value.negative && value.magnitude != 0 ? "-" : "";
  text.append(digits, 0, wholeDigits);
  if (fractionEnd > wholeDigits) {
    text += separator;
    text.append(digits, wholeDigits, fractionEnd - wholeDigits);
  }
  return text;
}

}  // namespace jet
