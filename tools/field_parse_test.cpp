#include "tools/field_parse.h"

#include <gtest/gtest.h>

#include "tools/tool_error.h"

namespace mdbtool {
namespace {

using jet::DataType;

TEST(ParseColumn, EveryTypeWord) {
  struct Case {
    const char* word;
    DataType type;
    int precision, scale, length;
  };
  const Case cases[] = {
      {"byte", DataType::Byte, 18, 0, 255},
      {"Integer", DataType::Integer, 18, 0, 255},
      {"LONG", DataType::Long, 18, 0, 255},
      {"currency", DataType::Currency, 18, 0, 255},
      {"single", DataType::Single, 18, 0, 255},
      {"double", DataType::Double, 18, 0, 255},
      {"datetime", DataType::DateTime, 18, 0, 255},
      {"text", DataType::Text, 18, 0, 255},
      {"text(20)", DataType::Text, 18, 0, 20},
      {"memo", DataType::Memo, 18, 0, 255},
      {"decimal(12,3)", DataType::Numeric, 12, 3, 255},
      {"boolean", DataType::Boolean, 18, 0, 255},
      {"guid", DataType::Guid, 18, 0, 255},
  };
  for (const Case& c : cases) {
    const jet::ColumnDefinition column = parseColumn("人数", c.word);
    EXPECT_EQ(column.name, "人数");
    EXPECT_EQ(column.type, c.type) << c.word;
    EXPECT_EQ(column.precision, c.precision) << c.word;
    EXPECT_EQ(column.scale, c.scale) << c.word;
    EXPECT_EQ(column.maxLength, c.length) << c.word;
  }
  for (const char* bad : {"int", "decimal(3,4)", "decimal(29,0)", "decimal(12, 3)", "decimal(12,3",
                          "text(0)", "text(256)", "text(2)x", ""}) {
    EXPECT_THROW(parseColumn("a", bad), ToolError) << bad;
  }
}

TEST(ParseField, AcceptedForms) {
  EXPECT_EQ(parseField("", parseColumn("a", "long")), jet::Value{});
  EXPECT_EQ(parseField("-2147483648", parseColumn("a", "long")), jet::Value{int64_t{-2147483648}});
  EXPECT_EQ(parseField("+7", parseColumn("a", "byte")), jet::Value{int64_t{7}});
  EXPECT_EQ(parseField("-12.5", parseColumn("a", "currency")), jet::Value{jet::Currency{-125000}});
  EXPECT_EQ(parseField("0.0001", parseColumn("a", "currency")), jet::Value{jet::Currency{1}});
  EXPECT_EQ(parseField("-1110.554", parseColumn("a", "decimal(12,3)")),
            (jet::Value{jet::Decimal{1110554, 3, true}}));
  EXPECT_EQ(parseField("0.1", parseColumn("a", "single")), jet::Value{0.1f});
  EXPECT_EQ(parseField("1e300", parseColumn("a", "double")), jet::Value{1e300});
  EXPECT_EQ(parseField("-2.5E-3", parseColumn("a", "double")), jet::Value{-0.0025});
  EXPECT_EQ(parseField(".5", parseColumn("a", "double")), jet::Value{0.5});
  // 0 with any power of ten is 0, not a number too close to 0.
  EXPECT_EQ(parseField("0e-999", parseColumn("a", "double")), jet::Value{0.0});
  EXPECT_EQ(parseField("1e-40", parseColumn("a", "single")), jet::Value{1e-40f});  // subnormal
  EXPECT_EQ(parseField("TRUE", parseColumn("a", "boolean")), jet::Value{true});
  EXPECT_EQ(parseField("0", parseColumn("a", "boolean")), jet::Value{false});
  EXPECT_EQ(parseField("a\\tb\\\\c\\n", parseColumn("a", "text")),
            jet::Value{std::string("a\tb\\c\n")});
  EXPECT_EQ(parseField("人口", parseColumn("a", "memo")), jet::Value{std::string("人口")});
  jet::Guid guid;
  const uint8_t bytes[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                             0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  std::copy(bytes, bytes + 16, guid.bytes.begin());
  EXPECT_EQ(parseField("{00112233-4455-6677-8899-AABBCCDDEEFF}", parseColumn("a", "guid")),
            jet::Value{guid});
}

TEST(ParseField, Dates) {
  const jet::ColumnDefinition column = parseColumn("d", "datetime");
  struct Case {
    const char* text;
    double days;
  };
  const Case cases[] = {
      {"1899-12-30", 0},
      {"1900-01-01", 2},
      {"2023-03-15 18:00:00", 45000.75},
      {"1899-12-29 06:00:00", -1.25},  // the time of day stays positive before the epoch
      {"2000-02-29T12:00:00", 36585.5},
      {"0100-01-01", -657434},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseField(c.text, column), jet::Value{jet::DateTime{c.days}}) << c.text;
}

TEST(ParseField, RefusesMalformedText) {
  struct Case {
    const char* type;
    const char* text;
  };
  const Case cases[] = {
      {"long", "1.5"},
      {"long", "12abc"},
      {"long", "99999999999999999999"},
      {"currency", "1.23456"},
      {"currency", "abc"},
      {"decimal(5,2)", "1.2.3"},
      {"decimal(5,2)", "-"},
      {"double", "nan"},
      {"double", "1e999"},
      {"double", "1e-400"},  // too close to 0 to be anything but 0
      {"double", "inf"},
      {"double", "+1.5"},
      {"double", "0x1p3"},
      {"double", "1e5 "},
      {"single", "1e39"},
      {"single", "-1e-50"},
      {"boolean", "yes"},
      {"datetime", "2023-02-29"},
      {"datetime", "2023-13-01"},
      {"datetime", "2023-1-1"},
      {"datetime", "2023-01-01 24:00:00"},
      {"guid", "00112233-4455-6677-8899-AABBCCDDEEFF"},
      {"guid", "{0011223-44556-6677-8899-AABBCCDDEEFF}"},
      {"guid", "{00112233-4455-6677-8899-AABBCCDDEEFG}"},
      {"text", "a\\"},
      {"text", "\\x"},
  };
  for (const Case& c : cases) {
    try {
      parseField(c.text, parseColumn("col", c.type));
      ADD_FAILURE() << c.type << " accepted " << c.text;
    } catch (const ToolError& e) {
      EXPECT_NE(std::string(e.what()).find("column \"col\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mdbtool
