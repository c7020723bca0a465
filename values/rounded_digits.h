#pragma once
// The first significant digits of a floating value, rounded as printf's "%.*e" rounds them:
// to the nearest, ties to the even one, from the value's exact binary value. Made here so that
// the programs need no printf for floating values (in population.exe, mingw-w64's printf and
// its gdtoa take about 22 KB).

#include <cstdint>

namespace jet {

struct RoundedDigits {
  uint64_t digits = 0;  // exactly `count` digits, the first not 0; 0 for the value 0
  int exponent = 0;     // the value is about d.ddd... times 10^exponent; 0 for the value 0
};

// value finite and not negative, count from 1 to 17; anything else fails with
// std::invalid_argument. A rounding that carries past the first digit gives 10...0 and the
// exponent one up, as printf writes "1.0e+01" for 9.96 at two digits.
RoundedDigits roundedDigits(double value, int count);

}  // namespace jet
