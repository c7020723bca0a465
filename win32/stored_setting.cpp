#include "win32/stored_setting.h"

#include <string>

#include "base/utf.h"

namespace win32 {

bool isProperty(std::string_view property, std::string_view name) {
  return base::equalsIgnoringCase(property, name);
}

void rejectSetting(const runtime::LayoutValue& value, const runtime::LayoutReader& reader, std::string_view property,
                   std::string_view problem) {
  std::string message = reader.currentObjectPath();
  message += '.';
  message += property;
  message += ": ";
  message += problem;
  message += " (line " + std::to_string(value.sourceLine) + ")";
  throw runtime::LayoutError(message);
}

int storedInteger(const runtime::LayoutValue& value, int minimum, int maximum, const runtime::LayoutReader& reader,
                  std::string_view property) {
  const int64_t number = value.asInteger();
  if (number < minimum || number > maximum) {
    rejectSetting(value, reader, property,
                  "expected a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum));
  }
  return static_cast<int>(number);
}

}  // namespace win32
