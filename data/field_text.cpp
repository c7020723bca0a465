#include "data/field_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace data {

namespace {

using Uint128 = unsigned __int128;

constexpr int kSignificantDigits = 15;
constexpr int kCurrencyDecimals = 4;

std::string digitsOf(Uint128 value) {
  if (value == 0) return "0";
  std::string reversed;
  while (value != 0) {
    reversed += static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

// 10^exponent, or nothing when it does not fit in 128 bits.
std::optional<Uint128> powerOfTen(int exponent) {
  if (exponent < 0 || exponent > 38) return std::nullopt;
  Uint128 result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

std::string wholeNumberText(int64_t value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string booleanText(bool value) { return value ? "True" : "False"; }

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

std::string dateTimeText(const jet::DateTime& value) {
  // Whole days count from 1899-12-30; the fraction, whatever the sign, is the time of day.
  if (!std::isfinite(value.days) || std::fabs(value.days) > 3e6) return floatText(value.days, ".");
  double wholeDays = std::trunc(value.days);
  auto seconds = static_cast<int64_t>(std::llround(std::fabs(value.days - wholeDays) * 86400.0));
  if (seconds >= 86400) {
    seconds -= 86400;
    wholeDays += value.days < 0 ? -1 : 1;
  }
  int64_t year;
  unsigned month, day;
  civilFromDays(static_cast<int64_t>(wholeDays) - 25569, year, month, day);
  char text[64];
  int length = std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(year), month, day);
  if (seconds != 0) {
    length += std::snprintf(text + length, sizeof text - length, " %02d:%02d:%02d",
                            static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                            static_cast<int>(seconds % 60));
  }
  return std::string(text, length);
}

std::string guidText(const jet::Guid& value) {
  const auto& b = value.bytes;
  char text[40];
  // The first three groups are stored least significant byte first.
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14], b[15]);
  return text;
}

bool isWholeNumberColumn(const dataaccess::ColumnInfo& column) {
  return column.type == jet::DataType::Numeric && column.scale == 0 && column.precision < 10;
}

double toDouble(const jet::Decimal& value) {
  double result = static_cast<double>(value.magnitude) / std::pow(10.0, value.scale);
  return value.negative ? -result : result;
}

jet::Decimal toDecimal(const jet::Currency& value) {
  const bool negative = value.tenThousandths < 0;
  // Through unsigned arithmetic so that the most negative amount negates safely.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value.tenThousandths)
                                      : static_cast<uint64_t>(value.tenThousandths);
  return jet::Decimal{magnitude, kCurrencyDecimals, negative};
}

}  // namespace

std::string floatText(double value, std::string_view separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  // "d.ddddddddddddddde+XX": the 15 significant digits, rounded, and the exponent.
  char scientific[40];
  std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, std::fabs(value));
  std::string digits;
  const char* p = scientific;
  for (; *p != 'e' && *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') digits += *p;
  }
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = value < 0 ? "-" : "";
  if (exponent >= -4 && exponent < kSignificantDigits) {
    if (exponent >= 0) {
      const auto integerDigits = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= integerDigits) {
        text += digits;
        text.append(integerDigits - digits.size(), '0');
      } else {
        text.append(digits, 0, integerDigits);
        text += separator;
        text.append(digits, integerDigits);
      }
    } else {
      text += '0';
      text += separator;
      text.append(static_cast<size_t>(-exponent - 1), '0');
      text += digits;
    }
    return text;
  }
  text += digits[0];
  if (digits.size() > 1) {
    text += separator;
    text.append(digits, 1);
  }
  text += 'E';
  if (exponent < 0) text += '-';
  text += std::to_string(std::abs(exponent));
  return text;
}

std::string exactDecimalText(const jet::Decimal& value, std::string_view separator) {
  Uint128 magnitude = value.magnitude;
  int scale = value.scale;
  if (scale > kCurrencyDecimals) {
    // Rounded to four places, halves away from zero.
    const auto divisor = powerOfTen(scale - kCurrencyDecimals);
    if (!divisor) {
      magnitude = 0;  // below 10^-34: nothing survives the rounding
    } else {
      const Uint128 remainder = magnitude % *divisor;
      magnitude /= *divisor;
      if (remainder >= *divisor - remainder) ++magnitude;
    }
    scale = kCurrencyDecimals;
  }
  const Uint128 unit = *powerOfTen(scale);
  std::string fraction = scale == 0 ? "" : digitsOf(magnitude % unit + unit).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = (value.negative && magnitude != 0) ? "-" : "";
  text += digitsOf(magnitude / unit);
  if (!fraction.empty()) {
    text += separator;
    text += fraction;
  }
  return text;
}

std::string fieldText(const jet::Value& value, const dataaccess::ColumnInfo& column,
                      const FieldTextOptions& options) {
  const std::string_view separator = options.decimalSeparator;
  struct Visitor {
    const dataaccess::ColumnInfo& column;
    const FieldTextOptions& options;
    std::string_view separator;

    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool v) const { return booleanText(v); }
    std::string operator()(int64_t v) const { return wholeNumberText(v); }
    std::string operator()(const jet::Currency& v) const {
      if (!options.exactDecimalsAsCurrency) return floatText(toDouble(toDecimal(v)), separator);
      return exactDecimalText(toDecimal(v), separator);
    }
    std::string operator()(float v) const { return floatText(v, separator); }
    std::string operator()(double v) const { return floatText(v, separator); }
    std::string operator()(const jet::DateTime& v) const { return dateTimeText(v); }
    std::string operator()(const jet::Decimal& v) const {
      if (isWholeNumberColumn(column) && v.scale == 0) return exactDecimalText(v, separator);
      if (!options.exactDecimalsAsCurrency) return floatText(toDouble(v), separator);
      return exactDecimalText(v, separator);
    }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const jet::Bytes& v) const { return std::string(v.begin(), v.end()); }
    std::string operator()(const jet::Guid& v) const { return guidText(v); }
  };
  return std::visit(Visitor{column, options, separator}, value);
}

namespace {
std::string& installedSeparator() {
  static std::string separator = ".";
  return separator;
}
}  // namespace

void setDecimalSeparator(std::string separator) { installedSeparator() = std::move(separator); }
const std::string& decimalSeparator() { return installedSeparator(); }

}  // namespace data
