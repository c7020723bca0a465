#include "sql/number_literal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "sql/error.h"

namespace sql {
namespace {

using jet::Value;

// A number as written, with an optional leading '-'.
NumberLiteral number(const std::string& written) {
  const bool negative = !written.empty() && written[0] == '-';
  return NumberLiteral(negative ? written.substr(1) : written, negative);
}

const std::string k38Zeros(38, '0');
const unsigned __int128 k28Nines =
    static_cast<unsigned __int128>(9'999'999'999'999'999'999ULL) * 1'000'000'000 + 999'999'999;

TEST(NumberLiteral, ComparesExactlyWithExactValuesAndAsADoubleWithFloatingOnes) {
  const int64_t largest = std::numeric_limits<int64_t>::max();
  const int64_t smallest = std::numeric_limits<int64_t>::min();
  struct Case {
    Value value;
    std::string written;
    int order;  // of the value against the number
  };
  const Case cases[] = {
      // The same digits, whether they fit 38 digits or not: one rule for whole numbers ...
      {int64_t{100}, "100.000000000000001", -1},
      {int64_t{100}, "100." + k38Zeros + "1", -1},
      {int64_t{100}, "100." + k38Zeros, 0},
      {int64_t{100}, "99.999999999999999", 1},
      {int64_t{100}, "99." + std::string(40, '9'), 1},
      // ... and as a Double for floating values, whose 100 is also 100.000000000000001.
      {100.0, "100.000000000000001", 0},
      {100.0, "100." + k38Zeros + "1", 0},
      {100.0, "100.00000000000002", -1},
      {0.1, "0.1", 0},
      {0.1f, "0.1", 1},  // a Single's 0.1 is a little more than 0.1
      {0.0, "0." + std::string(50, '0') + "1", -1},
      {jet::DateTime{45000.5}, "45000.5", 0},
      // The ends of whole numbers.
      {largest, "9223372036854775807", 0},
      {largest, "9223372036854775808", -1},
      {largest, "9223372036854775806.9999999999999999999999999999999999999", 1},
      {smallest, "-9223372036854775808", 0},
      {smallest, "-9223372036854775809", 1},
      {smallest, "-9223372036854775807.5", -1},
      {int64_t{0}, "-0.000", 0},
      {int64_t{0}, "0." + std::string(60, '0') + "1", -1},
      {int64_t{0}, "-0." + std::string(60, '0') + "1", 1},
      {int64_t{-1}, "1" + std::string(300, '0'), -1},
      {int64_t{1}, "-1" + std::string(300, '0'), 1},
      // Currency's ends, with digits past what a Decimal holds.
      {jet::Currency{smallest}, "-922337203685477.5808", 0},
      {jet::Currency{smallest}, "-922337203685477.5808" + k38Zeros + "1", 1},
      {jet::Currency{smallest}, "-922337203685477.5807" + k38Zeros + "1", -1},
      {jet::Currency{largest}, "922337203685477.5807", 0},
      {jet::Currency{largest}, "922337203685477.5807" + k38Zeros + "1", -1},
      {jet::Currency{largest}, "922337203685477.5806" + std::string(40, '9'), 1},
      // Decimals of 28 digits.
      {jet::Decimal{k28Nines, 0, false}, std::string(28, '9') + "." + k38Zeros, 0},
      {jet::Decimal{k28Nines, 0, false}, std::string(28, '9') + "." + k38Zeros + "1", -1},
      {jet::Decimal{k28Nines, 0, true}, "-" + std::string(28, '9') + "." + k38Zeros + "1", 1},
      {jet::Decimal{15, 1, true}, "-1.5" + k38Zeros, 0},
      {jet::Decimal{15, 1, true}, "-1.5" + k38Zeros + "1", 1},
      {jet::Decimal{1, 28, false}, "0." + std::string(27, '0') + "1", 0},
      {jet::Decimal{1, 28, false}, "0." + std::string(27, '0') + "09" + std::string(20, '9'), 1},
      // Booleans are -1 and 0.
      {true, "-1", 0},
      {true, "-1." + k38Zeros + "1", 1},
      {false, "0." + k38Zeros + "1", -1},
  };
  for (const Case& c : cases) {
    const auto order = number(c.written).orderOf(c.value);
    ASSERT_TRUE(order.has_value()) << c.written;
    EXPECT_EQ(*order, c.order) << "case " << (&c - cases) << ": " << c.written;
  }
}

TEST(NumberLiteral, NullAndNotANumberAreUnknownAndTextIsAMismatch) {
  EXPECT_FALSE(number("1").orderOf(Value()).has_value());
  EXPECT_FALSE(number("1").orderOf(std::nan("")).has_value());
  EXPECT_THROW(number("1").orderOf(std::string("1")), Error);
}

TEST(NumberLiteral, NumbersCompareWithEachOtherExactly) {
  struct Case {
    std::string a, b;
    int order;
  };
  const Case cases[] = {
      {"1", "1." + k38Zeros + "1", -1},
      {"0", "-0", 0},
      {"-5", "3", -1},
      {"-5", "-50", 1},
      {"0012.5000", "12.5", 0},
      {".5", "0.50", 0},
      {"1" + std::string(400, '0'), "9" + std::string(399, '9'), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(number(c.a).compare(number(c.b)), c.order) << c.a << " against " << c.b;
    EXPECT_EQ(number(c.b).compare(number(c.a)), -c.order) << c.b << " against " << c.a;
  }
}

}  // namespace
}  // namespace sql
