#pragma once
// A number in hexadecimal digits, at least minimumDigits of them with 0s in front: upperHex(
// 0xC0FFEE, 8) is "00C0FFEE". For messages; printf would bring its floating-point formatting
// into every program for this.

#include <cstdint>
#include <string>

namespace base {

std::string upperHex(uint64_t value, int minimumDigits = 1);
std::string lowerHex(uint64_t value, int minimumDigits = 1);

}  // namespace base
