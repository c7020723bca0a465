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

// Sums, products and quotients kept to a number of significant digits, products and quotients
// also to 28 places. Numbers are written out, their scale included ("0.00" is 0 at scale 2, never
// -0); "none" is a whole part that does not fit.
TEST(Decimal, ArithmeticKeepsSignificantDigits) {
  struct Case {
    std::string a;
    char op;
    std::string b;
    int kept;
    std::string result;
  };
  const std::string nines28(28, '9');                          // 10^28 - 1
  const std::string tiny = "0." + std::string(27, '0') + "1";  // 10^-28
  const std::string justBelowHalf = "0.4" + std::string(27, '9');
  const Case cases[] = {
      {"1.25", '+', "-0.5", 28, "0.75"},
      {"-0.5", '+', "1.25", 28, "0.75"},
      {"-1.25", '+', "1.25", 28, "0.00"},
      {"-1.25", '+', "-0.5", 28, "-1.75"},
      // Rounded once, half away from zero: 12.345 to 12.35, -12.345 to -12.35, 12.3449 to 12.34.
      {"12.345", '+', "0", 4, "12.35"},
      {"-12.345", '+', "0", 4, "-12.35"},
      {"12.3449", '+', "0", 4, "12.34"},
      // 9.9995 to four digits carries into a fifth: 10.000, then 10.00.
      {"9.9995", '+', "0", 4, "10.00"},
      // 56 digits apart, beyond 128 bits: the places give way to the whole part.
      {nines28, '+', tiny, 28, nines28},
      {nines28, '+', "0.5", 28, "none"},  // 10^28 needs 29 digits
      {"-" + nines28, '+', "-" + justBelowHalf, 28, "-" + nines28},
      {"1", '+', tiny, 28, "1." + std::string(27, '0')},
      {"0.5", '+', "-" + tiny, 28, justBelowHalf},
      {"12345", '+', "0", 4, "none"},       // the whole part does not fit
      {"1.25", '*', "-0.2", 28, "-0.250"},  // a product has the places of both factors
      {"-1.5", '*', "-1.5", 28, "2.25"},
      {"0", '*', "-7", 28, "0"},
      {"0.1", '*', "0.2", 28, "0.02"},
      {"99999999999999.99", '*', "99999999999999.99", 28, "9999999999999998000000000000"},
      // 28 significant digits, the rest rounded off a half away from zero.
      {"1.000000000000000000000000001", '*', "3", 28, "3.000000000000000000000000003"},
      {"2.000000000000000000000000001", '*', "1.5", 28, "3.000000000000000000000000002"},
      {"0.00000000000001", '*', "0.000000000000005", 28, tiny},
      // Past 28 places: 0 at scale 28.
      {"0.00000000000001", '*', "0.000000000000004", 28, "0." + std::string(28, '0')},
      {"10000000000000000000000", '*', "100000", 28, "1000000000000000000000000000"},
      {"10000000000000000000000", '*', "1000000", 28, "none"},  // 29 digits before the point
      {"1", '/', "3", 28, "0.3333333333333333333333333333"},
      {"2", '/', "3", 28, "0.6666666666666666666666666667"},
      {"-1", '/', "8", 28, "-0.125"},
      {"10", '/', "0.25", 28, "40"},
      {"7.5", '/', "2.5", 28, "3"},
      {"123456789", '/', "0.001", 28, "123456789000"},
      {"1", '/', "0.00000000000000000000000003", 28, "33333333333333333333333333.33"},
      {"0", '/', "5", 28, "0"},
  };
  for (const Case& c : cases) {
    const Decimal a = *parseDecimal(c.a), b = *parseDecimal(c.b);
    const auto result = c.op == '+'   ? addKeepingDigits(a, b, c.kept)
                        : c.op == '*' ? multiplyKeepingDigits(a, b, c.kept, 28)
                                      : divideKeepingDigits(a, b, c.kept, 28);
    const auto expected = c.result == "none" ? std::nullopt : parseDecimal(c.result);
    ASSERT_TRUE(c.result == "none" || expected) << c.result;
    EXPECT_EQ(result, expected) << c.a << ' ' << c.op << ' ' << c.b << " -> "
                                << (result ? decimalText(*result) : "none");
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
