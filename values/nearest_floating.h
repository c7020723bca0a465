#pragma once
// The Double or Single nearest to a decimal number written as text, ties to the even one, as
// std::from_chars reads it; made here because std::from_chars for floating values brings about
// 33 KB of tables and code into population.exe, and mingw-w64's strtod does not always round
// correctly. No locale is consulted: the decimal point is always '.'.

#include <cstddef>
#include <string_view>

namespace jet {

// The length of the decimal number that starts text: digits with at most one '.', at least one
// digit, then an exponent (e or E, a sign if any, digits) when digits follow it; 0 when text
// starts with no such number. No sign, blanks, hexadecimal, infinity or NaN: callers that
// accept those read them themselves.
size_t decimalNumberLength(std::string_view text);

// The nearest value to a decimal number that decimalNumberLength measures whole (anything
// else fails with std::invalid_argument): infinity for a number beyond the type's largest,
// 0 for one too close to 0 to be anything but 0, the nearest subnormal above that.
double nearestDouble(std::string_view decimal);
float nearestSingle(std::string_view decimal);

}  // namespace jet
