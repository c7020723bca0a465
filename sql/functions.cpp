#include "sql/functions.h"

#include <cmath>
#include <limits>

#include "base/utf.h"
#include "values/date_time.h"
#include "sql/error.h"
#include "sql/condition.h"
#include "sql/date_functions.h"
#include "sql/format_function.h"
#include "sql/jet_values.h"
#include "sql/number_text.h"

namespace sql {

namespace {

struct Signature {
  const char* name;
  size_t least, most;
};

constexpr Signature kFunctions[] = {
    {"IIF", 3, 3},      {"NZ", 1, 2},         {"ABS", 1, 1},       {"INT", 1, 1},
    {"FIX", 1, 1},      {"SGN", 1, 1},        {"SQR", 1, 1},       {"ROUND", 1, 2},
    {"CCUR", 1, 1},     {"CLNG", 1, 1},       {"CINT", 1, 1},      {"CDBL", 1, 1},
    {"CSNG", 1, 1},     {"CSTR", 1, 1},       {"CBOOL", 1, 1},     {"LEN", 1, 1},
    {"LEFT", 2, 2},     {"RIGHT", 2, 2},      {"MID", 2, 3},       {"UCASE", 1, 1},
    {"LCASE", 1, 1},    {"TRIM", 1, 1},       {"LTRIM", 1, 1},     {"RTRIM", 1, 1},
    {"INSTR", 2, 3},    {"VAL", 1, 1},        {"STR", 1, 1},       {"YEAR", 1, 1},
    {"MONTH", 1, 1},    {"DAY", 1, 1},        {"HOUR", 1, 1},      {"MINUTE", 1, 1},
    {"SECOND", 1, 1},   {"DATESERIAL", 3, 3}, {"ISNULL", 1, 1},    {"SPACE", 1, 1},
    {"CDATE", 1, 1},    {"DATEVALUE", 1, 1},  {"TIMEVALUE", 1, 1}, {"WEEKDAY", 1, 2},
    {"DATEPART", 2, 4}, {"DATEADD", 3, 3},    {"DATEDIFF", 3, 5},  {"DATE", 0, 0},
    {"TIME", 0, 0},     {"NOW", 0, 0},        {"FORMAT", 1, 4}};

// Conversions fail on Null ("Invalid use of Null") where other functions give Null back.
constexpr const char* kConversions[] = {"CCUR", "CLNG", "CINT",  "CDBL",
                                        "CSNG", "CSTR", "CBOOL", "CDATE"};

std::u32string codePoints(std::string_view text) {
  std::u32string out;
  for (size_t at = 0; at < text.size();) out += base::nextCodePoint(text, at);
  return out;
}

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) base::appendUtf8(out, c);
  return out;
}

int64_t wholeArgument(const jet::Value& v) {
  const double d = std::nearbyint(toDouble(v));
  if (!(std::fabs(d) < 2e9)) throw Error(ErrorCode::Overflow, "Overflow: argument out of range");
  return static_cast<int64_t>(d);
}

// Banker's rounding to whole, as CLng, CInt and Round do.
double roundHalfEven(double value) { return std::nearbyint(value); }

// A Decimal to four places, exactly, a half rounded to even as every conversion to Currency.
jet::Currency currencyOf(const jet::Decimal& d) {
  unsigned __int128 units = d.magnitude;
  if (d.scale <= 4) {
    for (int i = d.scale; i < 4; ++i) {
      if (units > static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max())) break;
      units *= 10;
    }
  } else {
    unsigned __int128 unit = 1;
    for (int i = 4; i < d.scale; ++i) unit *= 10;
    const unsigned __int128 rest = units % unit;
    units /= unit;
    if (rest * 2 > unit || (rest * 2 == unit && units % 2 != 0)) ++units;
  }
  if (units > static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max())) {
    throw Error(ErrorCode::Overflow, "Overflow in CCur");
  }
  const auto value = static_cast<int64_t>(units);
  return jet::Currency{d.negative ? -value : value};
}

jet::Value wholeOrOverflow(double value, double limit, const char* function) {
  if (!(std::fabs(value) <= limit)) {
    throw Error(ErrorCode::Overflow, std::string("Overflow in ") + function);
  }
  return static_cast<int64_t>(value);
}

}  // namespace

bool isKnownFunction(const std::string& name, size_t arguments) {
  for (const Signature& f : kFunctions) {
    if (name == f.name) return arguments >= f.least && arguments <= f.most;
  }
  return false;
}

jet::Value callFunction(const std::string& name, const std::vector<jet::Value>& args,
                        const StatementClock& clock) {
  if (name == "NOW") return clock.now();
  if (name == "DATE" || name == "TIME") {
    const double now = clock.now().days;  // never before 1899-12-30: no negative fraction
    return jet::DateTime{name == "DATE" ? std::floor(now) : now - std::floor(now)};
  }
  const jet::Value& a = args[0];
  if (name == "FORMAT") return formatValue(args);  // Null has a section of its own
  if (name == "NZ") {
    if (!jet::isNull(a)) return a;
    return args.size() > 1 ? args[1] : jet::Value{int64_t{0}};
  }
  if (name == "ISNULL") return static_cast<int64_t>(jet::isNull(a) ? -1 : 0);
  if (name == "IIF") return truthOf(a) == Truth::True ? args[1] : args[2];
  for (const char* conversion : kConversions) {
    if (name == conversion && jet::isNull(a)) {
      throw Error(ErrorCode::TypeMismatch, "Invalid use of Null in " + name);
    }
  }
  for (const jet::Value& arg : args) {
    if (jet::isNull(arg)) return jet::Value{};  // the functions below propagate Null
  }
  if (auto result = callDateFunction(name, args)) return *result;
  if (name == "ABS") {
    if (const auto* i = std::get_if<int64_t>(&a)) {
      if (*i == std::numeric_limits<int64_t>::min()) return std::fabs(static_cast<double>(*i));
      return *i < 0 ? -*i : *i;
    }
    if (const auto* c = std::get_if<jet::Currency>(&a)) {
      return jet::Currency{c->tenThousandths < 0 ? -c->tenThousandths : c->tenThousandths};
    }
    return std::fabs(toDouble(a));
  }
  if (name == "INT" || name == "FIX") {
    if (std::holds_alternative<int64_t>(a)) return a;
    const double d = toDouble(a);
    const double whole = name == "INT" ? std::floor(d) : std::trunc(d);
    if (const auto* c = std::get_if<jet::Currency>(&a)) {
      (void)c;
      return jet::Currency{static_cast<int64_t>(whole) * 10000};
    }
    return whole;
  }
  if (name == "SGN") {
    const double d = toDouble(a);
    return static_cast<int64_t>(d > 0 ? 1 : (d < 0 ? -1 : 0));
  }
  if (name == "SQR") return std::sqrt(toDouble(a));
  if (name == "ROUND") {
    const int64_t places = args.size() > 1 ? wholeArgument(args[1]) : 0;
    if (places < 0 || places > 15)
      throw Error(ErrorCode::Overflow, "Invalid procedure call: Round");
    if (const auto* c = std::get_if<jet::Currency>(&a)) {
      if (places >= 4) return a;
      const int64_t unit = static_cast<int64_t>(std::pow(10, 4 - places));
      const int64_t v = c->tenThousandths;
      int64_t q = v / unit, r = v % unit;
      if (r < 0) r = -r;
      if (r * 2 > unit || (r * 2 == unit && q % 2 != 0)) q += v < 0 ? -1 : 1;
      return jet::Currency{q * unit};
    }
    if (std::holds_alternative<int64_t>(a)) return a;
    const double scale = std::pow(10.0, static_cast<double>(places));
    return roundHalfEven(toDouble(a) * scale) / scale;
  }
  if (name == "CCUR") {
    if (const auto* c = std::get_if<jet::Currency>(&a)) return *c;
    if (const auto* i = std::get_if<int64_t>(&a)) {
      return wholeOrOverflow(static_cast<double>(*i), 922337203685477.0, "CCur"),
             jet::Value{jet::Currency{*i * 10000}};
    }
    if (const auto* d = std::get_if<jet::Decimal>(&a)) return currencyOf(*d);
    const double scaled = roundHalfEven(toDouble(a) * 10000);
    if (!(std::fabs(scaled) < 9.2e18)) throw Error(ErrorCode::Overflow, "Overflow in CCur");
    return jet::Currency{static_cast<int64_t>(scaled)};
  }
  if (name == "CLNG") return wholeOrOverflow(roundHalfEven(toDouble(a)), 2147483647.0, "CLng");
  if (name == "CINT") return wholeOrOverflow(roundHalfEven(toDouble(a)), 32767.0, "CInt");
  if (name == "CDBL") return toDouble(a);
  if (name == "CSNG") return static_cast<float>(toDouble(a));
  if (name == "CBOOL") return truthOf(a) == Truth::True;
  if (name == "CSTR") return toText(a);
  if (name == "LEN") return static_cast<int64_t>(codePoints(toText(a)).size());
  if (name == "UCASE" || name == "LCASE") {
    std::u32string text = codePoints(toText(a));
    for (char32_t& c : text) {
      if (name == "UCASE" && c >= 'a' && c <= 'z') c -= 32;
      if (name == "LCASE") c = base::foldCase(c);
    }
    return utf8(text);
  }
  if (name == "TRIM" || name == "LTRIM" || name == "RTRIM") {
    std::string text = toText(a);
    size_t start = 0, end = text.size();
    if (name != "RTRIM") {
      while (start < end && text[start] == ' ') ++start;
    }
    if (name != "LTRIM") {
      while (end > start && text[end - 1] == ' ') --end;
    }
    return text.substr(start, end - start);
  }
  if (name == "SPACE")
    return std::string(static_cast<size_t>(std::max<int64_t>(0, wholeArgument(a))), ' ');
  if (name == "LEFT" || name == "RIGHT" || name == "MID") {
    const std::u32string text = codePoints(toText(a));
    int64_t start = 0, length = 0;
    if (name == "MID") {
      start = wholeArgument(args[1]) - 1;
      if (start < 0) throw Error(ErrorCode::Overflow, "Invalid procedure call: Mid");
      length = args.size() > 2 ? wholeArgument(args[2]) : static_cast<int64_t>(text.size());
    } else {
      length = wholeArgument(args[1]);
      if (name == "RIGHT") start = static_cast<int64_t>(text.size()) - length;
    }
    if (length < 0) throw Error(ErrorCode::Overflow, "Invalid procedure call: " + name);
    start = std::max<int64_t>(0, start);
    if (start >= static_cast<int64_t>(text.size())) return std::string();
    return utf8(text.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
  }
  if (name == "INSTR") {
    size_t from = 0;
    size_t at = 0;
    if (args.size() == 3) {
      from = static_cast<size_t>(std::max<int64_t>(1, wholeArgument(args[0])) - 1);
      at = 1;
    }
    std::u32string text = codePoints(toText(args[at])), part = codePoints(toText(args[at + 1]));
    for (char32_t& c : text) c = base::foldCase(c);
    for (char32_t& c : part) c = base::foldCase(c);
    if (from > text.size()) return int64_t{0};
    const size_t found = text.find(part, from);
    return static_cast<int64_t>(found == std::u32string::npos ? 0 : found + 1);
  }
  if (name == "VAL") {
    const std::string text = toText(a);
    return readNumberPrefix(text).value;
  }
  if (name == "STR") {
    std::string text = toText(a);
    return toDouble(a) >= 0 ? " " + text : text;
  }
  if (name == "YEAR") return civilOf(a, name).year;
  if (name == "MONTH") return int64_t{civilOf(a, name).month};
  if (name == "DAY") return int64_t{civilOf(a, name).day};
  if (name == "HOUR") return int64_t{civilOf(a, name).hour};
  if (name == "MINUTE") return int64_t{civilOf(a, name).minute};
  if (name == "SECOND") return int64_t{civilOf(a, name).second};
  if (name == "DATESERIAL") {
    int64_t year = wholeArgument(args[0]);
    const int64_t month = wholeArgument(args[1]);
    const int64_t day = wholeArgument(args[2]);
    if (year >= 0 && year < 30) year += 2000;
    if (year >= 30 && year < 100) year += 1900;
    const int64_t months = year * 12 + (month - 1);
    jet::CivilDateTime civil{months / 12, static_cast<int>(months % 12) + 1, 1, 0, 0, 0};
    if (!jet::isCalendarDateTime(civil)) throw Error(ErrorCode::Overflow, "Overflow in DateSerial");
    return jet::DateTime{jet::fromCivil(civil).days + static_cast<double>(day - 1)};
  }
  throw Error(ErrorCode::Unsupported, "The function '" + name + "' is not supported");
}

jet::DataType functionType(const std::string& name, const std::vector<jet::DataType>& args) {
  using T = jet::DataType;
  if (name == "NZ" || name == "ABS" || name == "INT" || name == "FIX" || name == "ROUND") {
    return args.empty() ? T::Double : args[0];
  }
  if (name == "IIF") return args.size() > 1 ? args[1] : T::Memo;
  if (name == "CCUR") return T::Currency;
  if (name == "CLNG" || name == "CINT" || name == "LEN" || name == "INSTR" || name == "YEAR" ||
      name == "MONTH" || name == "DAY" || name == "HOUR" || name == "MINUTE" || name == "SECOND" ||
      name == "SGN" || name == "ISNULL") {
    return T::Long;
  }
  if (name == "CDBL" || name == "SQR" || name == "VAL") return T::Double;
  if (name == "CSNG") return T::Single;
  if (name == "CBOOL") return T::Boolean;
  if (name == "DATESERIAL" || name == "CDATE" || name == "DATEVALUE" || name == "TIMEVALUE" ||
      name == "DATEADD" || name == "DATE" || name == "TIME" || name == "NOW") {
    return T::DateTime;
  }
  if (name == "DATEPART" || name == "WEEKDAY") return T::Integer;
  if (name == "DATEDIFF") return T::Long;
  return T::Memo;
}

}  // namespace sql
