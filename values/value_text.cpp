#include "values/value_text.h"

#include <cmath>
#include <type_traits>

#include "values/date_time.h"
#include "values/decimal.h"
#include "values/guid.h"
#include "values/rounded_digits.h"
#include "values/shortest_number.h"

namespace jet {

namespace {

constexpr int kSignificantDigits = 15;

template <typename Number>
void appendShortest(std::string& out, Number n, std::string_view separator) {
  std::string text;
  if constexpr (std::is_integral_v<Number>) {
    text = std::to_string(n);
  } else {
    appendShortestNumber(text, n);
  }
  for (char c : text) {
    if (c == '.') {
      out += separator;
    } else {
      out += c;
    }
  }
}

void appendFifteenDigits(std::string& out, double value, std::string_view separator) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  if (value == 0) {
    out += '0';
    return;
  }
  // The 15 significant digits, rounded, and the exponent.
  const RoundedDigits rounded = roundedDigits(std::fabs(value), kSignificantDigits);
  std::string digits = std::to_string(rounded.digits);
  const int exponent = rounded.exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  if (value < 0) out += '-';
  if (exponent >= -4 && exponent < kSignificantDigits) {
    if (exponent >= 0) {
      const auto integerDigits = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
      } else {
        out.append(digits, 0, integerDigits);
        out += separator;
        out.append(digits, integerDigits);
      }
    } else {
      out += '0';
      out += separator;
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    }
    return;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += separator;
    out.append(digits, 1);
  }
  out += 'E';
  if (exponent < 0) out += '-';
  out += std::to_string(std::abs(exponent));
}

template <typename Floating>
void appendFloating(std::string& out, Floating value, const TextStyle& style) {
  if (style.floating == TextStyle::Floating::Shortest) {
    appendShortest(out, value, style.decimalSeparator);
  } else {
    appendFifteenDigits(out, value, style.decimalSeparator);
  }
}

void appendExact(std::string& out, const Decimal& value, const TextStyle& style) {
  if (style.exactAsFloating) return appendFloating(out, decimalToDouble(value), style);
  const Decimal shown = style.decimalPlaces ? roundDecimal(value, *style.decimalPlaces) : value;
  out += decimalText(shown, style.decimalSeparator);
}

// The entries joined by "; "; a saved version as the time it was saved (with the time of day
// always), a blank, and its text.
void appendComplexText(std::string& out, const ComplexValue& value, const TextStyle& style) {
  TextStyle saved = style;
  saved.timeAtMidnight = true;
  bool first = true;
  for (const ComplexEntry& entry : value.entries) {
    if (!first) out += "; ";
    first = false;
    if (value.kind == ComplexValue::Kind::VersionHistory) {
      appendValueText(out, entry.savedAt, saved);
      out += ' ';
    }
    appendValueText(out, entry.value, style);
  }
}

}  // namespace

void appendValueText(std::string& out, const Value& value, const TextStyle& style) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
        } else if constexpr (std::is_same_v<T, bool>) {
          out += style.booleanWords ? (v ? "True" : "False") : (v ? "1" : "0");
        } else if constexpr (std::is_same_v<T, int64_t>) {
          appendShortest(out, v, style.decimalSeparator);
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          appendFloating(out, v, style);
        } else if constexpr (std::is_same_v<T, Currency>) {
          appendExact(out, decimalFromCurrency(v), style);
        } else if constexpr (std::is_same_v<T, Decimal>) {
          appendExact(out, v, style);
        } else if constexpr (std::is_same_v<T, DateTime>) {
          if (const auto text = calendarText(v, style.timeAtMidnight)) {
            out += *text;
          } else {
            appendFloating(out, v.days, style);
          }
        } else if constexpr (std::is_same_v<T, ExtendedDateTime>) {
          out += calendarText(v, style.timeAtMidnight);
        } else if constexpr (std::is_same_v<T, std::string>) {
          out += v;
        } else if constexpr (std::is_same_v<T, Bytes>) {
          if (!style.bytesAsHex) {
            out.append(v.begin(), v.end());
            return;
          }
          static const char kHex[] = "0123456789ABCDEF";
          for (uint8_t byte : v) {
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
          }
        } else if constexpr (std::is_same_v<T, ComplexValue>) {
          appendComplexText(out, v, style);
        } else {
          static_assert(std::is_same_v<T, Guid>, "every kind of value has its text here");
          out += guidText(v);
        }
      },
      value);
}

std::string valueText(const Value& value, const TextStyle& style) {
  std::string text;
  appendValueText(text, value, style);
  return text;
}

}  // namespace jet
