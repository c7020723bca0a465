#include "base/hex_text.h"

namespace base {

namespace {

std::string hexDigits(uint64_t value, int minimumDigits, const char* digitSet) {
  char digits[16];
  int count = 0;
  do {
    digits[sizeof digits - ++count] = digitSet[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string text(minimumDigits > count ? static_cast<size_t>(minimumDigits - count) : 0, '0');
  text.append(digits + sizeof digits - count, static_cast<size_t>(count));
  return text;
}

}  // namespace

std::string upperHex(uint64_t value, int minimumDigits) {
  return hexDigits(value, minimumDigits, "0123456789ABCDEF");
}

std::string lowerHex(uint64_t value, int minimumDigits) {
  return hexDigits(value, minimumDigits, "0123456789abcdef");
}

}  // namespace base
