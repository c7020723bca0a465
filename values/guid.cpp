#include "values/guid.h"

namespace jet {

namespace {

// The text's bytes in stored order: the first three groups are little-endian numbers, the
// last eight bytes are as stored.
constexpr int kStoredIndex[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
// Where a dash stands in the text, braces included.
constexpr bool isDashPlace(size_t at) { return at == 9 || at == 14 || at == 19 || at == 24; }
constexpr size_t kTextLength = 38;

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string guidText(const Guid& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "{";
  int byte = 0;
  for (size_t at = 1; at + 1 < kTextLength; ++at) {
    if (isDashPlace(at)) {
      text += '-';
      continue;
    }
    const uint8_t stored = value.bytes[kStoredIndex[byte++]];
    text += kHex[stored >> 4];
    text += kHex[stored & 0xF];
    ++at;
  }
  text += '}';
  return text;
}

std::optional<Guid> guidFromText(std::string_view text) {
  if (text.size() != kTextLength || text.front() != '{' || text.back() != '}') return std::nullopt;
  Guid guid;
  int byte = 0;
  for (size_t at = 1; at + 1 < kTextLength; ++at) {
    if (isDashPlace(at)) {
      if (text[at] != '-') return std::nullopt;
      continue;
    }
    const int high = hexDigitValue(text[at]);
    const int low = hexDigitValue(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    guid.bytes[kStoredIndex[byte++]] = static_cast<uint8_t>(high * 16 + low);
    ++at;
  }
  return guid;
}

}  // namespace jet
