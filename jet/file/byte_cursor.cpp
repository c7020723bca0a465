#include "jet/file/byte_cursor.h"

#include "base/hex_text.h"

namespace jet {

std::string hex(uint64_t value) { return "0x" + base::lowerHex(value); }

std::string Place::describe() const {
  std::string text(kind);
  if (numbered) text += " " + std::to_string(number);
  if (row >= 0) text += ", row " + std::to_string(row);
  return text;
}

void throwCorrupt(const Place& place, const std::string& detail) {
  throw Error(ErrorCode::Corrupt, place.describe() + ": " + detail);
}

void ByteCursor::outside(size_t offset, size_t length, const char* what) const {
  std::string detail(what);
  detail += " " + hex(offset);
  if (length > 1) detail += " (" + std::to_string(length) + " bytes)";
  detail += " outside " + (place_.row >= 0 ? std::string("row") : std::string(place_.kind));
  throwCorrupt(place_, detail);
}

}  // namespace jet
