/*
 * Checks fieldText against a table of values and columns, each shown with a point and then a comma
 * separator, and checks the option that shows exact decimals as floating point. The expected texts
 * fix the rounding, exponent and sign rules of the header's table.
 */
#include "data/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace data {
namespace {

using jet::DataType;

// Every test column is named "c"; precision and scale matter only for Numeric columns, where they
// decide whether a whole decimal counts as a whole number.
dataaccess::ColumnInfo column(DataType type, uint8_t precision = 0, uint8_t scale = 0) {
  return {"c", type, precision, scale};
}

// A decimal is its magnitude divided by ten to the scale, so decimal(1200, 2) is 12.00 and
// decimal(4, 5, true) is -0.00004.
jet::Decimal decimal(unsigned __int128 magnitude, uint8_t scale, bool negative = false) {
  return jet::Decimal{magnitude, scale, negative};
}

struct Case {
  jet::Value value;
  dataaccess::ColumnInfo column;
  std::string point;  // with "." as separator
  std::string comma;  // with "," as separator
};

// Doubles change to exponent form once the integer part passes 15 digits: 999999999999999.0 stays
// plain, but 1e15 shows as 1E15. 9999999999999999.0 rounds to 15 significant digits and so shows
// as 1E16.
TEST(FieldText, FollowsTheColumnKind) {
  const double inf = std::numeric_limits<double>::infinity();
  // Exact decimals round to four places: decimal(123456, 6) is 0.123456 and shows as 0.1235, while
  // decimal(4, 5, true) rounds to zero and loses its sign. decimal(12, 0) in a precision-10 column
  // misses the whole-number rule, yet the four-place path gives the same "12". Currency{120000} is
  // 12.0000, which shows as "12".
  const Case cases[] = {
      // NULL
      {std::monostate{}, column(DataType::Double), "", ""},
      {std::monostate{}, column(DataType::Text), "", ""},
      // whole numbers
      {int64_t{12}, column(DataType::BigInt), "12", "12"},
      {int64_t{-1234567}, column(DataType::Long), "-1234567", "-1234567"},
      {int64_t{0}, column(DataType::Byte), "0", "0"},
      {std::numeric_limits<int64_t>::min(), column(DataType::BigInt), "-9223372036854775808",
       "-9223372036854775808"},
      {decimal(123456789, 0), column(DataType::Numeric, 9, 0), "123456789", "123456789"},
      {decimal(42, 0, true), column(DataType::Numeric, 5, 0), "-42", "-42"},
      // floating point: plain form
      {12.0, column(DataType::Double), "12", "12"},
      {12345.0, column(DataType::Double), "12345", "12345"},
      {0.0005, column(DataType::Double), "0.0005", "0,0005"},
      {0.0001, column(DataType::Double), "0.0001", "0,0001"},
      {0.0, column(DataType::Double), "0", "0"},
      {-0.0, column(DataType::Double), "0", "0"},
      {-2.5, column(DataType::Double), "-2.5", "-2,5"},
      {0.1 + 0.2, column(DataType::Double), "0.3", "0,3"},
      {1.0 / 3.0, column(DataType::Double), "0.333333333333333", "0,333333333333333"},
      {2.0 / 3.0, column(DataType::Double), "0.666666666666667", "0,666666666666667"},
      {999999999999999.0, column(DataType::Double), "999999999999999", "999999999999999"},
      {123456789.125, column(DataType::Double), "123456789.125", "123456789,125"},
      {12.0f, column(DataType::Single), "12", "12"},
      {0.5f, column(DataType::Single), "0.5", "0,5"},
      // floating point: exponent form
      {0.00001, column(DataType::Double), "1E-5", "1E-5"},
      {1.5e-7, column(DataType::Double), "1.5E-7", "1,5E-7"},
      {-1.5e-7, column(DataType::Double), "-1.5E-7", "-1,5E-7"},
      {1e20, column(DataType::Double), "1E20", "1E20"},
      {1e15, column(DataType::Double), "1E15", "1E15"},
      {123456789012345678.0, column(DataType::Double), "1.23456789012346E17",
       "1,23456789012346E17"},
      {-123456789012345678.0, column(DataType::Double), "-1.23456789012346E17",
       "-1,23456789012346E17"},
      {9999999999999999.0, column(DataType::Double), "1E16", "1E16"},
      {1e-300, column(DataType::Double), "1E-300", "1E-300"},
      {inf, column(DataType::Double), "INF", "INF"},
      {-inf, column(DataType::Double), "-INF", "-INF"},
      {std::nan(""), column(DataType::Double), "NAN", "NAN"},
      // currency and exact decimals
      {jet::Currency{120000}, column(DataType::Currency), "12", "12"},
      {jet::Currency{123450}, column(DataType::Currency), "12.345", "12,345"},
      {jet::Currency{-5}, column(DataType::Currency), "-0.0005", "-0,0005"},
      {jet::Currency{std::numeric_limits<int64_t>::min()}, column(DataType::Currency),
       "-922337203685477.5808", "-922337203685477,5808"},
      {decimal(1200, 2), column(DataType::Numeric, 18, 2), "12", "12"},
      {decimal(123456, 6), column(DataType::Numeric, 18, 6), "0.1235", "0,1235"},
      {decimal(123444, 6), column(DataType::Numeric, 18, 6), "0.1234", "0,1234"},
      {decimal(4, 5, true), column(DataType::Numeric, 18, 5), "0", "0"},
      {decimal(12, 0), column(DataType::Numeric, 10, 0), "12", "12"},
      {decimal((unsigned __int128)1 << 100, 0), column(DataType::Numeric, 28, 0),
       "1267650600228229401496703205376", "1267650600228229401496703205376"},
      {decimal(1, 60), column(DataType::Numeric, 28, 28), "0", "0"},
      // text and the rest
      {std::string("人口 12.5"), column(DataType::Text), "人口 12.5", "人口 12.5"},
      {true, column(DataType::Boolean), "True", "True"},
      {jet::DateTime{45000.5}, column(DataType::DateTime), "2023-03-15 12:00:00",
       "2023-03-15 12:00:00"},
      {jet::DateTime{0}, column(DataType::DateTime), "1899-12-30", "1899-12-30"},
      {jet::DateTime{-1.25}, column(DataType::DateTime), "1899-12-29 06:00:00",
       "1899-12-29 06:00:00"},
      // Far outside the years Access shows, a date is its number of days, a number like any.
      {jet::DateTime{3e6 + 0.5}, column(DataType::DateTime), "3000000.5", "3000000,5"},
      {jet::DateTime{-1e9 - 0.25}, column(DataType::DateTime), "-1000000000.25",
       "-1000000000,25"},
      {jet::DateTime{1e300}, column(DataType::DateTime), "1E300", "1E300"},
      {jet::DateTime{1.5e300}, column(DataType::DateTime), "1.5E300", "1,5E300"},
      {jet::Guid{{0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56, 0x9A, 0xBC, 0xDE, 0xF0, 0x12,
                  0x34, 0x56, 0x78}},
       column(DataType::Guid), "{12345678-1234-5678-9ABC-DEF012345678}",
       "{12345678-1234-5678-9ABC-DEF012345678}"},
  };
  // Each case runs with both separators, which checks that only the decimal point changes; the
  // streamed expected text names a failing case.
  for (const auto& c : cases) {
    EXPECT_EQ(fieldText(c.value, c.column, {"."}), c.point) << c.point;
    EXPECT_EQ(fieldText(c.value, c.column, {","}), c.comma) << c.comma;
  }
}

// decimal(15, 7) is 0.0000015. As currency it rounds to four places and shows "0"; as floating
// point it falls below 0.0001 and takes exponent form.
TEST(FieldText, ShowsExactDecimalsAsFloatingPointWhenAsked) {
  const FieldTextOptions asFloat{".", false};
  // Currency{5} is 0.0005, not below 0.0001, so even as floating point it keeps the plain form.
  EXPECT_EQ(fieldText(jet::Currency{5}, column(DataType::Currency), asFloat), "0.0005");
  EXPECT_EQ(fieldText(decimal(15, 7), column(DataType::Numeric, 18, 7), asFloat), "1.5E-6");
  EXPECT_EQ(fieldText(decimal(15, 7), column(DataType::Numeric, 18, 7)), "0");
}

}  // namespace
}  // namespace data
