#pragma once
// The shortest text that reads back as the same Single or Double, character for character as
// std::to_chars writes it: "0.1", "1e+300", "1e-05", "0.001", "-0", "inf", "nan"; the plain
// form where it is no longer than the exponent form, a whole number then written exactly
// ("1152921504606846976"). Made from our own correctly rounded digits (rounded_digits.h),
// because std::to_chars for floating values brings about 170 KB of tables into every program
// that links it.

#include <string>

namespace jet {

void appendShortestNumber(std::string& out, double value);
void appendShortestNumber(std::string& out, float value);

}  // namespace jet
