#include "data/field_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "jet/date_time.h"
#include "jet/decimal.h"
#include "jet/guid.h"

namespace data {

namespace {

constexpr int kSignificantDigits = 15;
// Text shows at most this many digits after the separator, as currency does.
constexpr uint8_t kShownDecimals = jet::kCurrencyScale;

std::string wholeNumberText(int64_t value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string booleanText(bool value) { return value ? "True" : "False"; }

std::string dateTimeText(const jet::DateTime& value, std::string_view separator) {
  // Far outside the years Access shows, a value reads as its number of days.
  const auto civil = std::fabs(value.days) > 3e6 ? std::nullopt : jet::toCivil(value);
  if (!civil) return floatText(value.days, separator);
  char text[64];
  int length = std::snprintf(text, sizeof text, "%04lld-%02d-%02d",
                             static_cast<long long>(civil->year), civil->month, civil->day);
  if (civil->hour != 0 || civil->minute != 0 || civil->second != 0) {
    length += std::snprintf(text + length, sizeof text - length, " %02d:%02d:%02d", civil->hour,
                            civil->minute, civil->second);
  }
  return std::string(text, length);
}

bool isWholeNumberColumn(const dataaccess::ColumnInfo& column) {
  return column.type == jet::DataType::Numeric && column.scale == 0 && column.precision < 10;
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
  return jet::decimalText(jet::roundDecimal(value, kShownDecimals), separator);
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
      const jet::Decimal amount = jet::decimalFromCurrency(v);
      if (!options.exactDecimalsAsCurrency)
        return floatText(jet::decimalToDouble(amount), separator);
      return exactDecimalText(amount, separator);
    }
    std::string operator()(float v) const { return floatText(v, separator); }
    std::string operator()(double v) const { return floatText(v, separator); }
    std::string operator()(const jet::DateTime& v) const { return dateTimeText(v, separator); }
    std::string operator()(const jet::ExtendedDateTime& v) const {
      // As a Date/Time shows: the time of day only when there is one.
      std::string text = jet::toIsoText(v);
      if (v.ticks % jet::kTicksPerDay == 0) text.resize(text.find(' '));
      return text;
    }
    std::string operator()(const jet::Decimal& v) const {
      if (isWholeNumberColumn(column) && v.scale == 0) return exactDecimalText(v, separator);
      if (!options.exactDecimalsAsCurrency) return floatText(jet::decimalToDouble(v), separator);
      return exactDecimalText(v, separator);
    }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const jet::Bytes& v) const { return std::string(v.begin(), v.end()); }
    std::string operator()(const jet::Guid& v) const { return jet::guidText(v); }
  };
  return std::visit(Visitor{column, options, separator}, value);
}

}  // namespace data
