#include "values/decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace jet {
namespace {

TEST(Decimal, RescalesOnlyWithoutLosingDigits) {
  Decimal d{15, 1, false};
  ASSERT_TRUE(rescaleDecimal(d, 3));
  EXPECT_EQ(d, (Decimal{1500, 3, false}));
  ASSERT_TRUE(rescaleDecimal(d, 1));
  EXPECT_EQ(d, (Decimal{15, 1, false}));
  EXPECT_FALSE(rescaleDecimal(d, 0));  // would drop the 5
  Decimal big{kMaxDecimalMagnitude, 0, false};
  EXPECT_FALSE(rescaleDecimal(big, 1));
  Decimal zero{0, 0, false};
  EXPECT_TRUE(rescaleDecimal(zero, 200));
}

TEST(Decimal, FitsAPrecisionByItsDigitsInAll) {
  EXPECT_TRUE(fitsPrecision({9999, 2, false}, 4));
  EXPECT_FALSE(fitsPrecision({10000, 2, true}, 4));
  EXPECT_TRUE(fitsPrecision({kMaxDecimalMagnitude, 0, false}, 38));
}

TEST(Decimal, AddsWithSignsAndStopsAtThirtyEightDigits) {
  Decimal total{5, 0, false};
  ASSERT_TRUE(addDecimal(total, {7, 0, true}));
  EXPECT_EQ(total, (Decimal{2, 0, true}));
  ASSERT_TRUE(addDecimal(total, {2, 0, false}));
  EXPECT_EQ(total, (Decimal{0, 0, false}));
  total = {kMaxDecimalMagnitude, 0, true};
  EXPECT_FALSE(addDecimal(total, {1, 0, true}));
  EXPECT_EQ(total, (Decimal{kMaxDecimalMagnitude, 0, true}));  // unchanged on failure
  ASSERT_TRUE(addDecimal(total, {1, 0, false}));
}

// Sums of any two decimals, however far apart, kept to a number of significant digits.
TEST(Decimal, AddsKeepingSignificantDigits) {
  struct Case {
    Decimal a, b;
    int kept;
    std::optional<Decimal> sum;
  };
  const unsigned __int128 e28 = kMaxDecimalMagnitude / 10'000'000'000 + 1;  // 10^28
  const Case cases[] = {
      {{125, 2, false}, {5, 1, true}, 28, Decimal{75, 2, false}},
      {{5, 1, true}, {125, 2, false}, 28, Decimal{75, 2, false}},
      {{125, 2, true}, {125, 2, false}, 28, Decimal{0, 2, false}},  // no -0
      {{125, 2, true}, {5, 1, true}, 28, Decimal{175, 2, true}},
      // Rounded once, half away from zero: 12.345 to 12.35, -12.345 to -12.35, 12.3449 to 12.34.
      {{12345, 3, false}, {0, 0, false}, 4, Decimal{1235, 2, false}},
      {{12345, 3, true}, {0, 0, false}, 4, Decimal{1235, 2, true}},
      {{123449, 4, false}, {0, 0, false}, 4, Decimal{1234, 2, false}},
      // 9.9995 to four digits carries into a fifth: 10.000, then 10.00.
      {{99995, 4, false}, {0, 0, false}, 4, Decimal{1000, 2, false}},
      // 56 digits apart, beyond 128 bits: the places give way to the whole part.
      {{e28 - 1, 0, false}, {1, 28, false}, 28, Decimal{e28 - 1, 0, false}},
      {{e28 - 1, 0, false}, {5, 1, false}, 28, std::nullopt},  // 10^28 needs 29 digits
      {{e28 - 1, 0, true}, {e28 / 2 - 1, 28, true}, 28, Decimal{e28 - 1, 0, true}},
      {{1, 0, false}, {1, 28, false}, 28, Decimal{e28 / 10, 27, false}},
      {{5, 1, false}, {1, 28, true}, 28, Decimal{e28 / 2 - 1, 28, false}},
      {{12345, 0, false}, {0, 0, false}, 4, std::nullopt},  // the whole part does not fit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addKeepingDigits(c.a, c.b, c.kept), c.sum) << (&c - cases);
  }
}

TEST(Decimal, MultipliesAndDividesKeepingSignificantDigits) {
  struct Case {
    const char *a, *op, *b;
    const char* result;  // as decimalText writes it; "none" when it does not fit
  };
  const Case cases[] = {
      {"1.25", "*", "-0.2", "-0.25"},
      {"-1.5", "*", "-1.5", "2.25"},
      {"0", "*", "-7", "0"},
      {"0.1", "*", "0.2", "0.02"},
      {"99999999999999.99", "*", "99999999999999.99", "9999999999999998000000000000"},
      // 28 significant digits, the rest rounded off a half away from zero.
      {"1.000000000000000000000000001", "*", "3", "3.000000000000000000000000003"},
      {"2.000000000000000000000000001", "*", "1.5", "3.000000000000000000000000002"},
      {"0.00000000000001", "*", "0.000000000000005", "0.0000000000000000000000000001"},
      {"0.00000000000001", "*", "0.000000000000004", "0"},  // past 28 places
      {"10000000000000000000000", "*", "100000", "1000000000000000000000000000"},
      {"10000000000000000000000", "*", "1000000", "none"},  // 29 digits before the point
      {"1", "/", "3", "0.3333333333333333333333333333"},
      {"2", "/", "3", "0.6666666666666666666666666667"},
      {"-1", "/", "8", "-0.125"},
      {"10", "/", "0.25", "40"},
      {"7.5", "/", "2.5", "3"},
      {"123456789", "/", "0.001", "123456789000"},
      {"1", "/", "0.00000000000000000000000003", "33333333333333333333333333.33"},
      {"0", "/", "5", "0"},
  };
  for (const Case& c : cases) {
    const Decimal a = *parseDecimal(c.a), b = *parseDecimal(c.b);
    const auto result = std::string(c.op) == "*" ? multiplyKeepingDigits(a, b, 28, 28)
                                                 : divideKeepingDigits(a, b, 28, 28);
    EXPECT_EQ(result ? decimalText(*result) : "none", c.result) << c.a << c.op << c.b;
  }
}

TEST(Decimal, ParsesTextAsWritten) {
  const std::string digits38(38, '9');
  struct Case {
    std::string text;
    std::optional<Decimal> value;
  };
  const Case cases[] = {
      {"0", Decimal{0, 0, false}},
      {"-3.250", Decimal{3250, 3, true}},
      {"+12", Decimal{12, 0, false}},
      {".5", Decimal{5, 1, false}},
      {"5.", Decimal{5, 0, false}},
      {"-0.0", Decimal{0, 1, true}},
      {digits38, Decimal{kMaxDecimalMagnitude, 0, false}},
      {"0000" + digits38, Decimal{kMaxDecimalMagnitude, 0, false}},  // leading zeros are free
      {"0." + digits38, Decimal{kMaxDecimalMagnitude, 38, false}},
      {digits38 + "9", std::nullopt},
      {"0." + digits38 + "0", std::nullopt},  // 39 places
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e5", std::nullopt},
      {" 1", std::nullopt},
      {"--1", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << c.text;
}

TEST(Decimal, FromWholeNumbersAndCurrency) {
  const int64_t min = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(decimalFromInteger(-42), (Decimal{42, 0, true}));
  EXPECT_EQ(decimalFromInteger(min), (Decimal{9223372036854775808ULL, 0, true}));
  EXPECT_EQ(decimalFromCurrency(Currency{12345}), (Decimal{12345, 4, false}));
}

// Dividing the magnitude by 10^scale in doubles rounds twice when the power of ten is not a
// double (scale above 22) or the magnitude has more than 53 bits; the field text and the
// comparisons once converted each their own way, and these values came out differently.
TEST(Decimal, ConvertsToTheNearestDouble) {
  struct Case {
    Decimal value;
    double nearest;
  };
  const Case cases[] = {
      {{1, 5, false}, 0.00001},
      {{125, 2, true}, -1.25},
      {{kMaxDecimalMagnitude, 38, false}, 1.0},
      {{123456789012345678ULL, 30, false}, 1.23456789012345678e-13},
      {{1, 25, false}, 1e-25},  // dividing gave 9.999999999999999e-26
      {{90071992547409931ULL, 4, false}, 9007199254740.9931},  // dividing gave ...740.994
  };
  for (const Case& c : cases) EXPECT_EQ(decimalToDouble(c.value), c.nearest) << c.nearest;
}

TEST(Decimal, RoundsHalvesAwayFromZero) {
  struct Case {
    Decimal value;
    uint8_t maxScale;
    Decimal rounded;
  };
  const Case cases[] = {
      {{123455, 5, false}, 4, {12346, 4, false}},
      {{123454, 5, true}, 4, {12345, 4, true}},
      {{123455, 5, true}, 4, {12346, 4, true}},
      {{5, 2, false}, 4, {5, 2, false}},  // already short enough
      {{kMaxDecimalMagnitude, 38, false}, 0, {1, 0, false}},
      {{kMaxDecimalMagnitude, 60, false}, 4, {0, 4, false}},  // far below the last place
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundDecimal(c.value, c.maxScale), c.rounded) << static_cast<int>(c.value.scale);
  }
}

TEST(Decimal, TextIsExactWithoutTrailingZeros) {
  struct Case {
    Decimal value;
    const char* text;
  };
  const Case cases[] = {
      {{1110554, 3, true}, "-1110,554"},
      {{5000, 3, false}, "5"},
      {{5, 3, false}, "0,005"},
      {{0, 2, true}, "0"},
      {{10, 0, false}, "10"},
      {{~static_cast<unsigned __int128>(0), 0, false}, "340282366920938463463374607431768211455"},
      {{1, 40, false}, "0,0000000000000000000000000000000000000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(decimalText(c.value, ","), c.text);
  EXPECT_EQ(decimalText({25, 1, false}), "2.5");
}

}  // namespace
}  // namespace jet
