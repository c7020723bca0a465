#pragma once
// The one rule that turns a value into text. The program's field text and mdbtool's output
// (with the readable form of complex columns) differ in a few forms; each such form is a
// choice of TextStyle, so that every other form stays the same for both.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/value.h"

namespace jet {

struct TextStyle {
  // Between the whole part and the fraction of every number that has one.
  std::string_view decimalSeparator = ".";
  // Booleans: "True" and "False", or "1" and "0".
  bool booleanWords = false;
  // Single and Double: the shortest text that reads back as the same number ("0.1",
  // "1e+300"), or as Access shows them: at most 15 significant digits, plain (12345, 0.0005)
  // when 0.0001 <= |v| and the whole part has at most 15 digits, else in exponent form (1E20,
  // 1.5E-7); INF, -INF and NAN.
  enum class Floating : uint8_t { Shortest, FifteenDigits };
  Floating floating = Floating::Shortest;
  // Currency and Decimal: exact, without trailing zeros after the separator, or with at most
  // this many digits after it (rounded, a half away from zero). Never in exponent form.
  std::optional<uint8_t> decimalPlaces;
  // Currency and Decimal as the nearest Double instead, in the floating form.
  bool exactAsFloating = false;
  // Date/Time and Date/Time Extended: "YYYY-MM-DD HH:MM:SS" always, or without the time of day
  // at midnight. A Date/Time far outside any calendar Access shows is its number of days, in
  // the floating form.
  bool timeAtMidnight = true;
  // Binary and OLE: upper-case hexadecimal, or the bytes themselves.
  bool bytesAsHex = true;
};

// Text as stored, GUIDs "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", NULL as nothing, whole
// numbers in decimal digits; every other kind as style says. A complex column's value: its
// entries (file names, values, saved texts) joined by "; ", a saved version as
// "YYYY-MM-DD HH:MM:SS text", newest first; no entries: nothing.
void appendValueText(std::string& out, const Value& value, const TextStyle& style);
std::string valueText(const Value& value, const TextStyle& style);

}  // namespace jet
