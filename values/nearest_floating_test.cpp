#include "values/nearest_floating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace jet {
namespace {

using DoubleLimits = std::numeric_limits<double>;
using SingleLimits = std::numeric_limits<float>;

// The exact decimal of odd * 2^power, as digits and a power of ten: a halfway point between
// two neighbouring values is written exactly so, up to several hundred digits long.
struct Exact {
  std::string digits;
  int power = 0;  // of ten

  std::string text() const { return digits + "e" + std::to_string(power); }
  // Nearer the next value up: a digit other than 0 far past the halfway point's last one.
  std::string above() const {
    return digits + "." + std::string(60, '0') + "1e" + std::to_string(power);
  }
  // Nearer the next value down: the last digit one less (it is 5, or an even digit).
  std::string below() const {
    std::string lower = digits;
    --lower.back();
    return lower + "e" + std::to_string(power);
  }
};

Exact exactDecimal(uint64_t odd, int power) {
  // 2^-n = 5^n * 10^-n: multiply by 5 (or by 2 for a positive power) digit by digit.
  std::string digits = std::to_string(odd);
  const int factor = power < 0 ? 5 : 2;
  for (int i = 0; i < std::abs(power); ++i) {
    int carry = 0;
    for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
      const int product = (*at - '0') * factor + carry;
      *at = static_cast<char>('0' + product % 10);
      carry = product / 10;
    }
    if (carry != 0) digits.insert(digits.begin(), static_cast<char>('0' + carry));
  }
  return {digits, power < 0 ? power : 0};
}

TEST(NearestFloating, MeasuresTheDecimalNumberAtTheStart) {
  struct Case {
    const char* text;
    size_t length;
  };
  // An exponent without digits is not part of the number.
  const Case cases[] = {{"12.5e3x", 6}, {"1E-7", 4}, {".5", 2},   {"5.", 2},   {"007", 3},
                        {"1e", 1},      {"1e+", 1},  {"2e-x", 1}, {"0x1A", 1}, {"1.2.3", 3},
                        {"", 0},        {".", 0},    {".e5", 0},  {"e5", 0},   {"-1", 0},
                        {"+1", 0},      {" 1", 0},   {"inf", 0},  {"nan", 0}};
  for (const auto& c : cases) EXPECT_EQ(decimalNumberLength(c.text), c.length) << c.text;
}

// Only a whole decimal number is read; what strtod would also take (blanks, a sign,
// hexadecimal, infinity, NaN) is refused: callers that accept those read them themselves.
TEST(NearestFloating, RefusesTextThatIsNotWhollyADecimalNumber) {
  for (const char* text :
       {"", ".", "1e", "1e+", "-1", "+1", " 1", "1 ", "0x1p3", "inf", "nan", "1.2.3", "1e5x"}) {
    EXPECT_THROW(nearestDouble(text), std::invalid_argument) << text;
    EXPECT_THROW(nearestSingle(text), std::invalid_argument) << text;
  }
}

TEST(NearestFloating, ReadsTheNearestDouble) {
  const double inf = DoubleLimits::infinity();
  const double tiny = DoubleLimits::denorm_min();
  const Exact halfAboveOne = exactDecimal((uint64_t{1} << 53) + 1, -53);
  const Exact halfAboveNextToOne = exactDecimal((uint64_t{1} << 53) + 3, -53);
  const Exact halfOfSmallest = exactDecimal(1, -1075);
  const Exact oneAndAHalfSmallest = exactDecimal(3, -1075);
  const Exact halfPastLargest = exactDecimal((uint64_t{1} << 54) - 1, 970);
  const struct {
    std::string text;
    double nearest;
  } cases[] = {
      {"0", 0},
      {"0.000", 0},
      {".0e5", 0},
      {"0e99999999999999999999", 0},
      {".5", 0.5},
      {"5.", 5},
      {"5E+2", 500},
      {"1e-0", 1},
      {"0.1", 0.1},
      {"123456789e-22", 123456789e-22},  // as the compiler reads it
      {"9007199254740992e22", 9007199254740992e22},
      {"1e23", 1e23},
      // Halfway between two Doubles: to the one whose last bit is 0, down or up.
      {halfAboveOne.text(), 1},
      {halfAboveOne.above(), 1 + DoubleLimits::epsilon()},
      {halfAboveOne.below(), 1},
      {halfAboveNextToOne.text(), 1 + 2 * DoubleLimits::epsilon()},
      {halfAboveNextToOne.below(), 1 + DoubleLimits::epsilon()},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"9007199254740993.00000000000000000001", 9007199254740994.0},
      // More digits than a Double tells apart.
      {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
      {"3.14159265358979323846264338327950288", 0x1.921fb54442d18p+1},
      {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
      {"2.2250738585072012e-308", DoubleLimits::min()},
      // Subnormals, and the numbers too close to 0 to be anything but 0.
      {"4.9406564584124654e-324", tiny},
      {"1e-310", 1e-310},  // as the compiler reads it
      {halfOfSmallest.text(), 0},
      {halfOfSmallest.above(), tiny},
      {halfOfSmallest.below(), 0},
      {oneAndAHalfSmallest.text(), 2 * tiny},
      {oneAndAHalfSmallest.below(), tiny},
      {"1e-400", 0},
      {"123e-99999999999999999999", 0},
      // Beyond the largest Double.
      {"1.7976931348623157e308", DoubleLimits::max()},
      {halfPastLargest.below(), DoubleLimits::max()},
      {halfPastLargest.text(), inf},
      {"1e309", inf},
      {"1e99999999999999999999", inf},
      // Long numbers: hundreds of digits, leading zeros that a far power of ten makes up for.
      {"1" + std::string(500, '0') + "e-500", 1},
      {"0." + std::string(500, '0') + "1e501", 1},
      {"0." + std::string(25000, '0') + "1e25000", 0.1},
      {"0." + std::string(1000, '3'), 1.0 / 3},
      {"1" + std::string(308, '0'), 1e308},
      {"1" + std::string(309, '0'), inf},
      // A halfway point whose digits go on past the first 800, all 0 or with a 1 at the end.
      {halfOfSmallest.digits + "." + std::string(100, '0') + "e-1075", 0},
      {halfOfSmallest.digits + "." + std::string(100, '0') + "1e-1075", tiny},
  };
  for (const auto& c : cases) {
    const double read = nearestDouble(c.text);
    EXPECT_EQ(read, c.nearest) << c.text.substr(0, 80) << " (" << c.text.size() << " chars)";
    EXPECT_FALSE(std::signbit(read)) << c.text.substr(0, 80);
  }
  EXPECT_GT(halfOfSmallest.digits.size(), 700u);  // the case above reaches past 800 digits
}

// Read as a Single directly: through the nearest Double first, a number just above a halfway
// point between two Singles could land on it and round the wrong way.
TEST(NearestFloating, ReadsTheNearestSingle) {
  const float inf = SingleLimits::infinity();
  const float tiny = SingleLimits::denorm_min();
  const Exact halfAboveOne = exactDecimal((uint64_t{1} << 24) + 1, -24);
  const Exact halfOfSmallest = exactDecimal(1, -150);
  const Exact halfPastLargest = exactDecimal((uint64_t{1} << 25) - 1, 103);
  const struct {
    std::string text;
    float nearest;
  } cases[] = {
      {"0", 0},
      {"0.1", 0.1f},
      {"16777216e10", 16777216e10f},
      {"3e-11", 3e-11f},
      {"16777217", 16777216.0f},
      {halfAboveOne.text(), 1},
      {halfAboveOne.above(), 1 + SingleLimits::epsilon()},
      {"1.000000059604644775390625000001", 1 + SingleLimits::epsilon()},
      {halfAboveOne.below(), 1},
      {"1.4e-45", tiny},
      {halfOfSmallest.text(), 0},
      {halfOfSmallest.above(), tiny},
      {"1e-46", 0},
      {"3.4028235e38", SingleLimits::max()},
      {halfPastLargest.below(), SingleLimits::max()},
      {halfPastLargest.text(), inf},
      {"1e39", inf},
      {"0." + std::string(300, '0') + "25e300", 0.25f},
  };
  for (const auto& c : cases) EXPECT_EQ(nearestSingle(c.text), c.nearest) << c.text;
}

}  // namespace
}  // namespace jet
