#include "jet/file/byte_cursor.h"

namespace jet {

std::string hex(uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + digits;
}

std::string Place::describe() const {
  std::string text(kind);
  if (numbered) text += " " + std::to_string(number);
  if (row >= 0) text += ", row " + std::to_string(row);
  return text;
}

void throwCorrupt(const Place& place, const std::string& detail) {
  throw Error(ErrorCode::Corrupt, place.describe() + ": " + detail);
}

void ByteCursor::outside(size_t offset, size_t length, std::string_view what) const {
  std::string detail(what);
  detail += " " + hex(offset);
  if (length > 1) detail += " (" + std::to_string(length) + " bytes)";
  detail += " outside " + (place_.row >= 0 ? std::string("row") : std::string(place_.kind));
  throwCorrupt(place_, detail);
}

}  // namespace jet
