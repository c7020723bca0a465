#include "sql/jet_values.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "base/utf.h"
#include "values/date_time.h"
#include "values/decimal.h"
#include "values/value_text.h"
#include "sql/compare.h"
#include "sql/condition.h"
#include "sql/error.h"
#include "sql/number_text.h"

namespace sql {

namespace {

[[noreturn]] void failMismatch(std::string_view op) {
  throw Error(ErrorCode::TypeMismatch, "Data type mismatch: the operator '" + std::string(op) +
                                           "' cannot take these values");
}

// The rank of a numeric kind in Jet's widening: Long < Currency < Decimal < Double < Date.
enum class NumberKind { Whole, Currency, Decimal, Floating, Date, None };

NumberKind numberKind(const jet::Value& v) {
  if (std::holds_alternative<bool>(v) || std::holds_alternative<int64_t>(v)) {
    return NumberKind::Whole;
  }
  if (std::holds_alternative<jet::Currency>(v)) return NumberKind::Currency;
  if (std::holds_alternative<jet::Decimal>(v)) return NumberKind::Decimal;
  if (std::holds_alternative<float>(v) || std::holds_alternative<double>(v)) {
    return NumberKind::Floating;
  }
  if (std::holds_alternative<jet::DateTime>(v) || std::holds_alternative<jet::ExtendedDateTime>(v))
    return NumberKind::Date;
  return NumberKind::None;
}

int64_t wholeOf(const jet::Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
  return std::get<int64_t>(v);
}

// Ten-thousandths of a whole number or currency value, in 128 bits.
__int128 tenThousandthsOf(const jet::Value& v) {
  if (const auto* c = std::get_if<jet::Currency>(&v)) return c->tenThousandths;
  return static_cast<__int128>(wholeOf(v)) * 10000;
}

jet::Value currencyFrom(__int128 tenThousandths) {
  if (tenThousandths > std::numeric_limits<int64_t>::max() ||
      tenThousandths < std::numeric_limits<int64_t>::min()) {
    throw Error(ErrorCode::Overflow, "Overflow: a Currency result is too large");
  }
  return jet::Currency{static_cast<int64_t>(tenThousandths)};
}

// Divides rounding half to even, as Currency arithmetic does.
__int128 divideHalfEven(__int128 numerator, __int128 denominator) {
  if (denominator < 0) numerator = -numerator, denominator = -denominator;
  __int128 quotient = numerator / denominator;
  __int128 remainder = numerator % denominator;
  if (remainder < 0) remainder = -remainder;
  const __int128 twice = remainder * 2;
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) {
    quotient += numerator < 0 ? -1 : 1;
  }
  return quotient;
}

std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const NumberPrefix read = readNumberPrefix(text);
  if (read.length == 0 || read.length != text.size()) return std::nullopt;
  return read.value;
}

jet::Value numericFromText(const jet::Value& v, std::string_view op) {
  if (const auto* text = std::get_if<std::string>(&v)) {
    if (auto number = parseNumber(*text)) return *number;
    failMismatch(op);
  }
  return v;
}

jet::Value wholeResult(__int128 value) {
  if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
    return static_cast<double>(value);
  return static_cast<int64_t>(value);
}

}  // namespace

jet::Value truthValue(Truth truth) {
  if (truth == Truth::Unknown) return jet::Value{};
  return truth == Truth::True;
}

Truth truthOf(const jet::Value& value) {
  if (jet::isNull(value)) return Truth::Unknown;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? Truth::True : Truth::False;
  if (const auto* text = std::get_if<std::string>(&value)) {
    auto number = parseNumber(*text);
    if (!number) {
      throw Error(ErrorCode::TypeMismatch,
                  "Data type mismatch: the text '" + *text + "' is used as a condition");
    }
    return *number != 0 ? Truth::True : Truth::False;
  }
  return toDouble(value) != 0 ? Truth::True : Truth::False;
}

double toDouble(const jet::Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* c = std::get_if<jet::Currency>(&v)) return c->tenThousandths / 10000.0;
  if (const auto* d = std::get_if<jet::Decimal>(&v)) return jet::decimalToDouble(*d);
  if (const auto* f = std::get_if<float>(&v)) return *f;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* t = std::get_if<jet::DateTime>(&v)) return t->days;
  if (const auto* t = std::get_if<jet::ExtendedDateTime>(&v)) return jet::toDays(*t);
  if (const auto* text = std::get_if<std::string>(&v)) {
    if (auto number = parseNumber(*text)) return *number;
  }
  throw Error(ErrorCode::TypeMismatch, "Data type mismatch: the value is not a number");
}

std::string toText(const jet::Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  jet::TextStyle style;
  style.floating = jet::TextStyle::Floating::FifteenDigits;
  style.timeAtMidnight = false;
  return jet::valueText(value, style);
}

jet::Value negate(const jet::Value& value) {
  if (jet::isNull(value)) return value;
  const jet::Value v = numericFromText(value, "-");
  switch (numberKind(v)) {
    case NumberKind::Whole: return wholeResult(-static_cast<__int128>(wholeOf(v)));
    case NumberKind::Currency: return currencyFrom(-tenThousandthsOf(v));
    case NumberKind::Decimal: {
      jet::Decimal d = std::get<jet::Decimal>(v);
      if (d.magnitude != 0) d.negative = !d.negative;
      return d;
    }
    case NumberKind::Floating: return -toDouble(v);
    case NumberKind::Date: return jet::DateTime{-toDouble(v)};
    case NumberKind::None: break;
  }
  failMismatch("-");
}

jet::Value applyArithmetic(std::string_view op, const jet::Value& a, const jet::Value& b) {
  if (op == "&") {
    if (jet::isNull(a) && jet::isNull(b)) return jet::Value{};
    return toText(a) + toText(b);
  }
  if (jet::isNull(a) || jet::isNull(b)) return jet::Value{};
  if (op == "+" && std::holds_alternative<std::string>(a) &&
      std::holds_alternative<std::string>(b)) {
    return std::get<std::string>(a) + std::get<std::string>(b);
  }
  const jet::Value x = numericFromText(a, op);
  const jet::Value y = numericFromText(b, op);
  const NumberKind kx = numberKind(x), ky = numberKind(y);
  if (kx == NumberKind::None || ky == NumberKind::None) failMismatch(op);
  const NumberKind kind = std::max(kx, ky);
  if (op == "\\" || op == "MOD") {
    const double dx = std::nearbyint(toDouble(x)), dy = std::nearbyint(toDouble(y));
    if (dy == 0) throw Error(ErrorCode::Overflow, "Division by zero");
    if (std::fabs(dx) > 9.2e18 || std::fabs(dy) > 9.2e18) {
      throw Error(ErrorCode::Overflow, "Overflow in '" + std::string(op) + "'");
    }
    const auto ix = static_cast<int64_t>(dx), iy = static_cast<int64_t>(dy);
    if (iy == -1) return op == "MOD" ? int64_t{0} : wholeResult(-static_cast<__int128>(ix));
    return op == "MOD" ? ix % iy : ix / iy;
  }
  if (op == "^") return std::pow(toDouble(x), toDouble(y));
  if (op == "/") {
    const double divisor = toDouble(y);
    if (divisor == 0) throw Error(ErrorCode::Overflow, "Division by zero");
    return toDouble(x) / divisor;
  }
  if (kind == NumberKind::Whole) {
    const __int128 ix = wholeOf(x), iy = wholeOf(y);
    if (op == "+") return wholeResult(ix + iy);
    if (op == "-") return wholeResult(ix - iy);
    if (op == "*") return wholeResult(ix * iy);
  }
  if (kind == NumberKind::Currency) {
    const __int128 cx = tenThousandthsOf(x), cy = tenThousandthsOf(y);
    if (op == "+") return currencyFrom(cx + cy);
    if (op == "-") return currencyFrom(cx - cy);
    if (op == "*") return currencyFrom(divideHalfEven(cx * cy, 10000));
  }
  if (kind == NumberKind::Date) {
    const double days = op == "+"   ? toDouble(x) + toDouble(y)
                        : op == "-" ? toDouble(x) - toDouble(y)
                                    : toDouble(x) * toDouble(y);
    // A date minus a date is a number of days; a date moved by days stays a date.
    if (op == "-" && kx == NumberKind::Date && ky == NumberKind::Date) return days;
    if (op == "*") return days;
    return jet::DateTime{days};
  }
  // Decimal and floating values: computed as doubles.
  const double dx = toDouble(x), dy = toDouble(y);
  if (op == "+") return dx + dy;
  if (op == "-") return dx - dy;
  if (op == "*") return dx * dy;
  failMismatch(op);
}

jet::DataType arithmeticType(std::string_view op, jet::DataType a, jet::DataType b) {
  using T = jet::DataType;
  if (op == "&") return T::Memo;
  if (op == "/" || op == "^") return T::Double;
  if (op == "\\" || op == "MOD") return T::Long;
  auto rank = [](T t) {
    switch (t) {
      case T::Boolean:
      case T::Byte:
      case T::Integer:
      case T::Long:
      case T::BigInt: return 0;
      case T::Currency: return 1;
      case T::Numeric: return 2;
      case T::Single:
      case T::Double: return 3;
      case T::DateTime:
      case T::ExtendedDateTime: return 4;
      default: return 5;
    }
  };
  const int r = std::max(rank(a), rank(b));
  if (op == "+" && (a == T::Text || a == T::Memo) && (b == T::Text || b == T::Memo)) return T::Memo;
  switch (r) {
    case 0: return T::BigInt;
    case 1: return T::Currency;
    case 4: return op == "-" && rank(a) == 4 && rank(b) == 4 ? T::Double : T::DateTime;
    default: return T::Double;
  }
}

jet::DataType typeOfValue(const jet::Value& value) {
  using T = jet::DataType;
  switch (value.index()) {
    case 1: return T::Boolean;
    case 2: return T::BigInt;
    case 3: return T::Currency;
    case 4: return T::Single;
    case 5: return T::Double;
    case 6: return T::DateTime;
    case 7: return T::Numeric;
    case 8: return T::Memo;
    case 9: return T::Binary;
    case 10: return T::Guid;
    case 11: return T::ExtendedDateTime;
    default: return T::Long;
  }
}

namespace {

std::u32string folded(std::string_view text) {
  std::u32string out;
  for (size_t at = 0; at < text.size();) out += base::foldCase(base::nextCodePoint(text, at));
  return out;
}

// Matches text[t..] against pattern[p..]; * backtracks over the shortest runs first.
bool likeAt(const std::u32string& text, size_t t, const std::u32string& pattern, size_t p,
            int depth) {
  if (depth > 1000)
    throw Error(ErrorCode::Unsupported, "A Like pattern this complex is not supported");
  while (p < pattern.size()) {
    const char32_t c = pattern[p];
    if (c == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      for (size_t from = t; from <= text.size(); ++from) {
        if (likeAt(text, from, pattern, p, depth + 1)) return true;
      }
      return false;
    }
    if (t >= text.size()) return false;
    if (c == '?') {
      ++t, ++p;
    } else if (c == '#') {
      if (text[t] < '0' || text[t] > '9') return false;
      ++t, ++p;
    } else if (c == '[') {
      size_t close = pattern.find(']', p + 1);
      if (close == std::u32string::npos) {
        throw Error(ErrorCode::Syntax, "Invalid pattern string: '[' without ']' in Like");
      }
      size_t at = p + 1;
      bool negate = false;
      if (at < close && pattern[at] == '!') negate = true, ++at;
      if (at == close && !negate) {  // [] matches the empty string
        p = close + 1;
        continue;
      }
      bool found = false;
      for (; at < close; ++at) {
        if (at + 2 < close && pattern[at + 1] == '-') {
          if (text[t] >= pattern[at] && text[t] <= pattern[at + 2]) found = true;
          at += 2;
        } else if (text[t] == pattern[at]) {
          found = true;
        }
      }
      if (found == negate) return false;
      ++t;
      p = close + 1;
    } else {
      if (text[t] != c) return false;
      ++t, ++p;
    }
  }
  return t == text.size();
}

}  // namespace

bool matchesLike(std::string_view text, std::string_view pattern) {
  return likeAt(folded(text), 0, folded(pattern), 0, 0);
}

size_t hashValue(const jet::Value& value) {
  if (jet::isNull(value)) return 0x9e3779b9;
  if (const auto* text = std::get_if<std::string>(&value)) {
    size_t h = 1469598103934665603ull;
    for (size_t at = 0; at < text->size();) {
      h = (h ^ base::foldCase(base::nextCodePoint(*text, at))) * 1099511628211ull;
    }
    return h;
  }
  if (const auto* bytes = std::get_if<jet::Bytes>(&value)) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  }
  if (const auto* guid = std::get_if<jet::Guid>(&value)) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(guid->bytes.data()), guid->bytes.size()));
  }
  if (const auto* whole = std::get_if<int64_t>(&value)) {
    // Whole numbers up to 2^53 hash as the Double they equal, so 1 and 1.0 meet.
    return std::hash<double>()(static_cast<double>(*whole));
  }
  const double number = toDouble(value);
  return std::hash<double>()(number == 0 ? 0.0 : number);
}

bool sameForGrouping(const jet::Value& a, const jet::Value& b) {
  if (jet::isNull(a) || jet::isNull(b)) return jet::isNull(a) && jet::isNull(b);
  if (a.index() == b.index() && std::holds_alternative<int64_t>(a)) {
    return std::get<int64_t>(a) == std::get<int64_t>(b);
  }
  const auto order = compareValues(a, b);
  return order && *order == 0;
}

}  // namespace sql
