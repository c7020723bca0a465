#include "values/rounded_digits.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace jet {
namespace {

std::string ours(double value, int count) {
  const RoundedDigits rounded = roundedDigits(value, count);
  return std::to_string(rounded.digits) + "e" + std::to_string(rounded.exponent);
}

// The same from std::to_chars, which rounds as printf does.
std::string reference(double value, int count) {
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, count - 1).ptr;
  std::string digits;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at != '.') digits += *at;
  }
  return std::to_string(std::stoull(digits)) + "e" +
         std::to_string(std::stoi(std::string(at + 1, static_cast<const char*>(end))));
}

TEST(RoundedDigits, KnownValues) {
  using Limits = std::numeric_limits<double>;
  const struct {
    double value;
    int count;
    const char* digits;
  } cases[] = {
      {0, 5, "0e0"},
      {1, 1, "1e0"},
      {0.1, 17, "10000000000000001e-1"},
      {0.125, 2, "12e-1"},  // ties go to the even digit, up or down
      {0.375, 2, "38e-1"},
      {2.5, 1, "2e0"},
      {9.5, 1, "1e1"},  // carried past the first digit
      {9.96, 2, "10e1"},
      {9999999.5, 7, "1000000e7"},
      {9999998.5, 7, "9999998e6"},
      {1e23, 17, "99999999999999992e22"},
      {Limits::max(), 17, "17976931348623157e308"},
      {Limits::min(), 17, "22250738585072014e-308"},
      {Limits::denorm_min(), 17, "49406564584124654e-324"},
      {Limits::denorm_min(), 1, "5e-324"},
      {9007199254740993.0, 16, "9007199254740992e15"},
      {123456789012345678.0, 15, "123456789012346e17"},
  };
  for (const auto& c : cases) EXPECT_EQ(ours(c.value, c.count), c.digits) << c.value;
}

TEST(RoundedDigits, RefusesWhatHasNoDigits) {
  for (const double value :
       {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(roundedDigits(value, 5), std::invalid_argument) << value;
  }
  EXPECT_THROW(roundedDigits(1, 0), std::invalid_argument);
  EXPECT_THROW(roundedDigits(1, 18), std::invalid_argument);
}

// Every place a Double can have, each number of digits, and numbers as people type them.
TEST(RoundedDigits, MatchesTheStandardLibrary) {
  std::mt19937_64 random(14);
  for (int i = 0; i < 100000; ++i) {
    uint64_t bits = random() & 0x7FEF'FFFF'FFFF'FFFF;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    const int count = 1 + static_cast<int>(random() % 17);
    ASSERT_EQ(ours(value, count), reference(value, count)) << value << " " << count;
    const double typed = static_cast<double>(random() % 10000000) / std::pow(10.0, random() % 9);
    ASSERT_EQ(ours(typed, count), reference(typed, count)) << typed << " " << count;
  }
}

}  // namespace
}  // namespace jet
