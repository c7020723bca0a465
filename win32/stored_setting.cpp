/*
 * Converts stored layout values into integers, colours and character sets, rejecting any value
 * that does not fit with a LayoutError that carries only the problem.
 */
#include "win32/stored_setting.h"

#include <optional>
#include <string>

#include "base/utf.h"
#include "win32/charset.h"

namespace win32 {

bool isProperty(std::string_view property, std::string_view name) {
  return base::equalsIgnoringCase(property, name);
}

void rejectSetting(std::string_view problem) { throw runtime::LayoutError(std::string(problem)); }

int storedInteger(const runtime::LayoutValue& value, int minimum, int maximum) {
  // asInteger itself fails on a value that is not an integer, as the test's string case shows, so
  // only the range is checked here.
  const int64_t number = value.asInteger();
  if (number < minimum || number > maximum) {
    rejectSetting("expected a whole number from " + std::to_string(minimum) + " to " +
                  std::to_string(maximum));
  }
  return static_cast<int>(number);
}

Color storedColor(const runtime::LayoutValue& value) {
  std::optional<Color> color;
  if (value.kind == runtime::LayoutValue::Kind::Identifier) {
    color = colorNamed(value.text);
  } else if (value.kind == runtime::LayoutValue::Kind::Integer) {
    color = colorFromInteger(value.integer);
  }
  // Any kind other than identifier or integer, or a name or number the converters refuse, leaves
  // color empty.
  if (!color) rejectSetting("expected a colour such as clBtnFace or an RGB value");
  return *color;
}

uint8_t storedCharset(const runtime::LayoutValue& value) {
  // An integer charset is range-checked before the cast, so 256 is rejected rather than wrapped to
  // 0.
  if (value.kind == runtime::LayoutValue::Kind::Integer)
    return static_cast<uint8_t>(storedInteger(value, 0, 255));
  std::optional<uint8_t> charset;
  if (value.kind == runtime::LayoutValue::Kind::Identifier) charset = charsetNamed(value.text);
  if (!charset) rejectSetting("expected a character set such as DEFAULT_CHARSET");
  return *charset;
}

}  // namespace win32
