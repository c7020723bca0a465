#include "values/shortest_number.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "values/nearest_floating.h"
#include "values/rounded_digits.h"

namespace jet {

namespace {

// A decimal d.ddd times 10^exponent: at most 17 significant digits, no trailing zeros.
struct Digits {
  char text[24];
  int count = 0;
  int exponent = 0;
};

void dropTrailingZeros(Digits& digits) {
  while (digits.count > 1 && digits.text[digits.count - 1] == '0') --digits.count;
}

// The decimal of `precision` significant digits nearest to value.
Digits nearestDigits(double value, int precision) {
  const RoundedDigits rounded = roundedDigits(value, precision);
  Digits digits;
  digits.count = static_cast<int>(
      std::to_chars(digits.text, digits.text + sizeof digits.text, rounded.digits).ptr -
      digits.text);
  digits.exponent = rounded.exponent;
  dropTrailingZeros(digits);
  return digits;
}

// The exact digits of a whole number below 10^22 (such a Double is m * 2^q with q below 22).
void appendWhole(std::string& out, double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  const auto m =
      static_cast<unsigned __int128>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52));
  const int q = static_cast<int>(bits >> 52) - 1075;
  unsigned __int128 whole = q >= 0 ? m << q : m >> -q;
  char digits[40];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + static_cast<int>(whole % 10));
    whole /= 10;
  } while (whole != 0);
  out.append(first, digits + sizeof digits);
}

// The next decimal of `precision` significant digits above digits.
Digits nextUp(Digits digits, int precision) {
  while (digits.count < precision) digits.text[digits.count++] = '0';
  int at = precision - 1;
  while (at >= 0 && digits.text[at] == '9') digits.text[at--] = '0';
  if (at >= 0) {
    ++digits.text[at];
  } else {
    digits.text[0] = '1';
    digits.count = 1;
    ++digits.exponent;
  }
  dropTrailingZeros(digits);
  return digits;
}

double nearest(std::string_view decimal, double) { return nearestDouble(decimal); }
float nearest(std::string_view decimal, float) { return nearestSingle(decimal); }

template <typename Floating>
bool readsBack(const Digits& digits, Floating value) {
  char text[48];
  std::memcpy(text, digits.text, static_cast<size_t>(digits.count));
  char* end = text + digits.count;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, digits.exponent - (digits.count - 1)).ptr;
  return nearest(std::string_view(text, static_cast<size_t>(end - text)), value) == value;
}

// Of the decimals with `precision` significant digits, the one nearest to value if any reads
// back as value. Only the nearest one and the next one up can: the values that read as value
// reach no further below it than above it.
template <typename Floating>
bool shortestAt(Floating value, int precision, Digits& found) {
  Digits digits = nearestDigits(value, precision);
  if (!readsBack(digits, value)) {
    digits = nextUp(digits, precision);
    if (!readsBack(digits, value)) return false;
  }
  found = digits;
  return true;
}

// For value > 0, finite. If some decimal of p digits reads back, one of p + 1 digits does too,
// so the fewest digits can be searched for. Between neighbours of a normal value there is room
// for at most one decimal of `unique` digits (15 for a Double, 6 for a Single): when one reads
// back, it has the fewest digits once its trailing zeros are dropped.
template <typename Floating>
Digits shortestDigits(Floating value) {
  constexpr int most = std::numeric_limits<Floating>::max_digits10;
  constexpr int unique = std::numeric_limits<Floating>::digits10;
  Digits found;
  if (value >= std::numeric_limits<Floating>::min()) {
    for (int precision = unique; precision < most; ++precision) {
      if (shortestAt(value, precision, found)) return found;
    }
    shortestAt(value, most, found);
    return found;
  }
  int low = 1, high = most;
  shortestAt(value, most, found);
  while (low < high) {
    const int middle = (low + high) / 2;
    Digits digits;
    if (shortestAt(value, middle, digits)) {
      found = digits;
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return found;
}

template <typename Floating>
void appendShortest(std::string& out, Floating value) {
  if (std::signbit(value)) out += '-';
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  value = std::fabs(value);
  if (std::isinf(value)) {
    out += "inf";
    return;
  }
  if (value == 0) {
    out += '0';
    return;
  }
  const Digits digits = shortestDigits(value);
  const int count = digits.count, exponent = digits.exponent;
  const int magnitude = std::abs(exponent);
  const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
  const int plainLength = exponent >= count - 1 ? exponent + 1
                          : exponent >= 0       ? count + 1
                                                : count + 1 - exponent;
  if (scientificLength < plainLength) {
    out += digits.text[0];
    if (count > 1) {
      out += '.';
      out.append(digits.text + 1, static_cast<size_t>(count - 1));
    }
    out += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (exponent >= count - 1) {
    // A whole number: its exact digits, which may go on past the shortest ones.
    appendWhole(out, static_cast<double>(value));
  } else if (exponent >= 0) {
    out.append(digits.text, static_cast<size_t>(exponent + 1));
    out += '.';
    out.append(digits.text + exponent + 1, static_cast<size_t>(count - exponent - 1));
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out.append(digits.text, static_cast<size_t>(count));
  }
}

}  // namespace

void appendShortestNumber(std::string& out, double value) { appendShortest(out, value); }
void appendShortestNumber(std::string& out, float value) { appendShortest(out, value); }

}  // namespace jet
