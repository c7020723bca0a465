#include "tools/field_parse.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "values/date_time.h"
#include "values/decimal.h"
#include "values/guid.h"
#include "values/nearest_floating.h"
#include "tools/tool_error.h"

namespace mdbtool {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

template <typename Number>
bool parseWhole(std::string_view text, Number& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseDate(std::string_view text, double& days) {
  int64_t year = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  auto number = [&text](size_t at, size_t length, auto& out) {
    return at + length <= text.size() && parseWhole(text.substr(at, length), out) &&
           text[at] != '-' && text[at] != '+';
  };
  if (!(text.size() == 10 || text.size() == 19)) return false;
  if (!number(0, 4, year) || text[4] != '-' || !number(5, 2, month) || text[7] != '-' ||
      !number(8, 2, day))
    return false;
  if (text.size() == 19) {
    if ((text[10] != ' ' && text[10] != 'T') || !number(11, 2, hour) || text[13] != ':' ||
        !number(14, 2, minute) || text[16] != ':' || !number(17, 2, second)) {
      return false;
    }
  }
  const jet::CivilDateTime civil{year, month, day, hour, minute, second};
  if (!jet::isCalendarDateTime(civil)) return false;
  days = jet::fromCivil(civil).days;
  return true;
}

std::string unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) throw ToolError("a backslash ends the text (write \\\\ for one)");
    switch (text[i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:
        throw ToolError(std::string("unknown escape \\") + text[i] + " (use \\t \\n \\r or \\\\)");
    }
  }
  return out;
}

[[noreturn]] void badField(std::string_view text, const jet::ColumnDefinition& column,
                           const char* expected) {
  throw ToolError("column \"" + column.name + "\": \"" + std::string(text) + "\" is not " +
                  expected);
}

// A finite number of the column's floating type, written as a decimal number with a '-' if
// any; range names it in the message for a number too large for the type, or too small to be
// anything but 0 in it.
template <typename Floating>
Floating parseFloating(std::string_view text, const jet::ColumnDefinition& column,
                       const char* range) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view number = text.substr(negative ? 1 : 0);
  if (number.empty() || jet::decimalNumberLength(number) != number.size()) {
    badField(text, column, "a finite number");
  }
  Floating value;
  if constexpr (std::is_same_v<Floating, float>) {
    value = jet::nearestSingle(number);
  } else {
    value = jet::nearestDouble(number);
  }
  const std::string_view digits = number.substr(0, number.find_first_of("eE"));
  if (std::isinf(value) || (value == 0 && digits.find_first_of("123456789") != digits.npos)) {
    badField(text, column, range);
  }
  return negative ? -value : value;
}

}  // namespace

jet::ColumnDefinition parseColumn(std::string_view name, std::string_view typeText) {
  jet::ColumnDefinition column;
  column.name = std::string(name);
  const std::string type = lower(typeText);
  struct Simple {
    const char* word;
    jet::DataType type;
  };
  static const Simple kSimple[] = {
      {"byte", jet::DataType::Byte},         {"integer", jet::DataType::Integer},
      {"long", jet::DataType::Long},         {"currency", jet::DataType::Currency},
      {"single", jet::DataType::Single},     {"double", jet::DataType::Double},
      {"datetime", jet::DataType::DateTime}, {"text", jet::DataType::Text},
      {"memo", jet::DataType::Memo},         {"boolean", jet::DataType::Boolean},
      {"guid", jet::DataType::Guid},
  };
  for (const Simple& simple : kSimple) {
    if (type == simple.word) {
      column.type = simple.type;
      return column;
    }
  }
  unsigned a = 0, b = 0;
  char close = 0;
  if (std::sscanf(type.c_str(), "text(%u%c", &a, &close) == 2 && close == ')' &&
      type == "text(" + std::to_string(a) + ")") {
    if (a < 1 || a > 255) throw ToolError("text(N) needs N from 1 to 255");
    column.type = jet::DataType::Text;
    column.maxLength = static_cast<uint16_t>(a);
    return column;
  }
  if (std::sscanf(type.c_str(), "decimal(%u,%u%c", &a, &b, &close) == 3 && close == ')' &&
      type == "decimal(" + std::to_string(a) + "," + std::to_string(b) + ")") {
    if (a < 1 || a > 28 || b > a)
      throw ToolError("decimal(P,S) needs P from 1 to 28 and S from 0 to P");
    column.type = jet::DataType::Numeric;
    column.precision = static_cast<uint8_t>(a);
    column.scale = static_cast<uint8_t>(b);
    return column;
  }
  throw ToolError("unknown column type \"" + std::string(typeText) +
                  "\" (byte, integer, long, currency, single, double, datetime, text, text(N), "
                  "memo, decimal(P,S), "
                  "boolean, guid)");
}

jet::Value parseField(std::string_view text, const jet::ColumnDefinition& column) {
  if (text.empty()) return {};
  switch (column.type) {
    case jet::DataType::Byte:
    case jet::DataType::Integer:
    case jet::DataType::Long: {
      int64_t n = 0;
      if (!parseWhole(text, n)) badField(text, column, "a whole number");
      return n;
    }
    case jet::DataType::Currency: {
      auto parsed = jet::parseDecimal(text);
      if (!parsed || parsed->scale > jet::kCurrencyScale) {
        badField(text, column, "an amount with at most 4 decimals");
      }
      jet::Decimal d = *parsed;
      // Like any 64-bit whole number, Currency reaches one step further below 0 than above.
      const auto largest = static_cast<unsigned __int128>(INT64_MAX) + (d.negative ? 1 : 0);
      if (!jet::rescaleDecimal(d, jet::kCurrencyScale) || d.magnitude > largest) {
        badField(text, column, "within Currency's range");
      }
      const auto tenThousandths = static_cast<__int128>(d.magnitude);
      return jet::Currency{static_cast<int64_t>(d.negative ? -tenThousandths : tenThousandths)};
    }
    case jet::DataType::Numeric: {
      const auto d = jet::parseDecimal(text);
      if (!d) badField(text, column, "a decimal number");
      return *d;
    }
    case jet::DataType::Single:
      // Read as a float directly: the shortest text of a Single then reads back as that
      // Single, with no second rounding through a double.
      return parseFloating<float>(text, column, "within Single's range");
    case jet::DataType::Double: return parseFloating<double>(text, column, "within Double's range");
    case jet::DataType::DateTime: {
      double days = 0;
      if (!parseDate(text, days))
        badField(text, column, "a date YYYY-MM-DD or YYYY-MM-DD HH:MM:SS");
      return jet::DateTime{days};
    }
    case jet::DataType::Boolean: {
      const std::string word = lower(text);
      if (word == "1" || word == "true") return true;
      if (word == "0" || word == "false") return false;
      badField(text, column, "a boolean (1, 0, true, false)");
    }
    case jet::DataType::Guid: {
      const auto guid = jet::guidFromText(text);
      if (!guid) badField(text, column, "a GUID {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
      return *guid;
    }
    default: try { return unescape(text);
      } catch (const ToolError& e) {
        throw ToolError("column \"" + column.name + "\": " + e.what());
      }
  }
}

}  // namespace mdbtool
