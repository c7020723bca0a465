#include "tools/value_text.h"

#include <gtest/gtest.h>

#include "tools/csv.h"

namespace mdbtool {
namespace {

std::string text(const jet::Value& value) {
  std::string out;
  appendValueText(out, value);
  return out;
}

TEST(ValueText, EveryKindOfValue) {
  jet::Guid guid;
  for (int i = 0; i < 16; ++i) guid.bytes[i] = static_cast<uint8_t>(i);
  struct Case {
    jet::Value value;
    const char* text;
  };
  const Case cases[] = {
      {jet::Value{}, ""},
      {true, "1"},
      {false, "0"},
      {int64_t{-9223372036854775807 - 1}, "-9223372036854775808"},
      {0.1f, "0.1"},  // shortest for the float, not the double it widens to
      {0.1, "0.1"},
      {1e300, "1e+300"},
      {-0.25, "-0.25"},
      {jet::Currency{-12345678}, "-1234.5678"},
      {jet::Currency{1}, "0.0001"},
      {jet::Currency{250000}, "25"},
      {jet::Currency{-9223372036854775807 - 1}, "-922337203685477.5808"},
      {jet::Decimal{1110554, 3, true}, "-1110.554"},
      {jet::Decimal{5000, 3, false}, "5"},
      {jet::Decimal{5, 3, false}, "0.005"},
      {jet::Decimal{0, 2, true}, "0"},
      {jet::Decimal{~static_cast<unsigned __int128>(0), 0, false},
       "340282366920938463463374607431768211455"},
      {jet::DateTime{45000.75}, "2023-03-15 18:00:00"},
      {jet::DateTime{-1.25}, "1899-12-29 06:00:00"},
      {std::string("人口, \"x\""), "人口, \"x\""},
      {jet::Bytes{0x00, 0xAB, 0xFF}, "00ABFF"},
      {guid, "{03020100-0504-0706-0809-0A0B0C0D0E0F}"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.value), c.text);
}

TEST(Fields, CsvQuotesOnlyWhereNeededAndTabFieldsEscape) {
  const std::pair<const char*, const char*> csv[] = {
      {"plain 人口", "plain 人口"},     {"a,b", "\"a,b\""},   {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""}, {"", "\"\""},
  };
  for (const auto& [field, want] : csv) {
    std::string out;
    appendCsvField(out, field);
    EXPECT_EQ(out, want);
  }
  std::string out;
  appendTabField(out, "a\tb\\c\nd\re");
  EXPECT_EQ(out, "a\\tb\\\\c\\nd\\re");
}

}  // namespace
}  // namespace mdbtool
