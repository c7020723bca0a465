#include "values/value_text.h"

#include <gtest/gtest.h>

#include "values/date_time.h"

namespace jet {
namespace {

// Each choice of the style on its own, against the plain style (the defaults). The two styles
// in use are tested whole where they are chosen: data/field_text_test.cpp and
// tools/value_text_test.cpp.
TEST(ValueText, EachChoiceOfTheStyle) {
  TextStyle comma;
  comma.decimalSeparator = ",";
  TextStyle words;
  words.booleanWords = true;
  TextStyle fifteen;
  fifteen.floating = TextStyle::Floating::FifteenDigits;
  TextStyle twoPlaces;
  twoPlaces.decimalPlaces = 2;
  TextStyle asFloating;
  asFloating.exactAsFloating = true;
  TextStyle dateOnly;
  dateOnly.timeAtMidnight = false;
  TextStyle rawBytes;
  rawBytes.bytesAsHex = false;
  const TextStyle plain;
  struct Case {
    Value value;
    const TextStyle& style;
    const char* plainText;
    const char* styledText;
  };
  const Case cases[] = {
      {2.5, comma, "2.5", "2,5"},
      {Decimal{1110554, 3, true}, comma, "-1110.554", "-1110,554"},
      {Currency{12345}, comma, "1.2345", "1,2345"},
      {DateTime{4e6 + 0.5}, comma, "4000000.5", "4000000,5"},  // far out: its days
      {int64_t{-12}, comma, "-12", "-12"},
      {true, words, "1", "True"},
      {false, words, "0", "False"},
      {1e20, fifteen, "1e+20", "1E20"},
      {0.1f, fifteen, "0.1", "0.100000001490116"},
      {DateTime{-4e6}, fifteen, "-4e+06", "-4000000"},
      {DateTime{1e300}, fifteen, "1e+300", "1E300"},
      {Currency{12345}, twoPlaces, "1.2345", "1.23"},
      {Decimal{125, 3, false}, twoPlaces, "0.125", "0.13"},
      {Decimal{125, 3, true}, twoPlaces, "-0.125", "-0.13"},
      {Decimal{1, 1, false}, asFloating, "0.1", "0.1"},
      {Decimal{10000000000000001, 0, false}, asFloating, "10000000000000001", "1e+16"},
      {Currency{1}, asFloating, "0.0001", "1e-04"},
      {DateTime{45000}, dateOnly, "2023-03-15 00:00:00", "2023-03-15"},
      {DateTime{45000.5}, dateOnly, "2023-03-15 12:00:00", "2023-03-15 12:00:00"},
      {ExtendedDateTime{kTicksPerDay}, dateOnly, "0001-01-02 00:00:00", "0001-01-02"},
      {ExtendedDateTime{kTicksPerDay + 1}, dateOnly, "0001-01-02 00:00:00.0000001",
       "0001-01-02 00:00:00.0000001"},
      {Bytes{'a', 0x00, 0xFF}, rawBytes, "6100FF", ""},  // raw: checked below
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valueText(c.value, plain), c.plainText) << (&c - cases);
    if (std::holds_alternative<Bytes>(c.value)) {
      EXPECT_EQ(valueText(c.value, c.style), std::string("a\0\xFF", 3));
      continue;
    }
    EXPECT_EQ(valueText(c.value, c.style), c.styledText) << (&c - cases);
  }
}

TEST(ValueText, WhatNoStyleChanges) {
  TextStyle all;
  all.decimalSeparator = ",";
  all.booleanWords = true;
  all.floating = TextStyle::Floating::FifteenDigits;
  all.decimalPlaces = 0;
  all.timeAtMidnight = false;
  all.bytesAsHex = false;
  Guid guid;
  for (int i = 0; i < 16; ++i) guid.bytes[i] = static_cast<uint8_t>(i);
  for (const TextStyle& style : {TextStyle{}, all}) {
    EXPECT_EQ(valueText(Value{}, style), "");
    EXPECT_EQ(valueText(std::string("人口 1.5"), style), "人口 1.5");
    EXPECT_EQ(valueText(int64_t{-9223372036854775807 - 1}, style), "-9223372036854775808");
    EXPECT_EQ(valueText(guid, style), "{03020100-0504-0706-0809-0A0B0C0D0E0F}");
  }
  std::string out = "kept ";
  appendValueText(out, int64_t{7}, all);
  EXPECT_EQ(out, "kept 7");
}

}  // namespace
}  // namespace jet
