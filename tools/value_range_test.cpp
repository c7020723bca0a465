// The whole range of every column type: written from the text forms `mdbtool make` reads, read
// back by our reader, and printed in the form mdbtool prints, which reads back the same.
// One step past each end is refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/writer/writer.h"
#include "tools/field_parse.h"
#include "tools/value_text.h"

namespace mdbtool {
namespace {

using jet::Value;

const unsigned __int128 k28Nines =
    static_cast<unsigned __int128>(9'999'999'999'999'999'999ULL) * 1'000'000'000 + 999'999'999;

std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ValueRange, EachEndOfEveryTypeIsWrittenAndReadsBack) {
  using Float = std::numeric_limits<float>;
  using Double = std::numeric_limits<double>;
  struct Case {
    std::string type;
    std::string text;
    std::optional<Value> expected;  // where the text alone does not make the value plain
  };
  const std::vector<Case> cases = {
      {"byte", "0", Value{int64_t{0}}},
      {"byte", "255", Value{int64_t{255}}},
      {"integer", "-32768", Value{int64_t{-32768}}},
      {"integer", "32767", Value{int64_t{32767}}},
      {"long", "-2147483648", Value{int64_t{-2147483648}}},
      {"long", "2147483647", Value{int64_t{2147483647}}},
      {"currency", "-922337203685477.5808",
       Value{jet::Currency{std::numeric_limits<int64_t>::min()}}},
      {"currency", "922337203685477.5807",
       Value{jet::Currency{std::numeric_limits<int64_t>::max()}}},
      {"currency", "-0.0001", Value{jet::Currency{-1}}},
      {"single", "-3.4028235e38", Value{-Float::max()}},
      {"single", "3.4028235e38", Value{Float::max()}},
      {"single", "1.1754944e-38", Value{Float::min()}},
      {"single", "-1e-45", Value{-Float::denorm_min()}},
      {"double", "-1.7976931348623157e308", Value{-Double::max()}},
      {"double", "1.7976931348623157e308", Value{Double::max()}},
      {"double", "2.2250738585072014e-308", Value{Double::min()}},
      {"double", "5e-324", Value{Double::denorm_min()}},
      {"datetime", "0100-01-01", Value{jet::DateTime{-657434}}},
      {"datetime", "9999-12-31 23:59:59", std::nullopt},
      {"decimal(28,0)", "-" + std::string(28, '9'), Value{jet::Decimal{k28Nines, 0, true}}},
      {"decimal(28,0)", std::string(28, '9'), Value{jet::Decimal{k28Nines, 0, false}}},
      {"decimal(28,28)", "-0." + std::string(28, '9'), Value{jet::Decimal{k28Nines, 28, true}}},
      {"decimal(1,0)", "-9", Value{jet::Decimal{9, 0, true}}},
      {"text(255)", repeated("人", 255), std::nullopt},
      {"text(1)", "", std::nullopt},  // NULL
      {"memo", repeated("人口 population ", 6000), std::nullopt},
      {"guid", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", std::nullopt},
      {"guid", "{00000000-0000-0000-0000-000000000000}", std::nullopt},
      {"boolean", "true", Value{true}},
      {"boolean", "false", Value{false}},
  };
  jet::Writer writer;
  std::vector<Value> written;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const jet::ColumnDefinition column = parseColumn("v", c.type);
    written.push_back(parseField(c.text, column));
    if (c.expected) {
      EXPECT_EQ(written.back(), *c.expected) << c.type << " " << c.text;
    }
    writer.addTable("t" + std::to_string(i), {column}).addRow({written.back()});
  }
  const auto database = jet::Database::openBytes(writer.bytes());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const auto table = database->openTable("t" + std::to_string(i));
    const auto rows = table->scan({0});
    ASSERT_TRUE(rows->next()) << c.type << " " << c.text.substr(0, 40);
    const Value& read = rows->value(0);
    EXPECT_EQ(read, written[i]) << c.type << " " << c.text.substr(0, 40);
    std::string printed;
    appendValueText(printed, read);
    EXPECT_EQ(parseField(printed, parseColumn("v", c.type)), read)
        << c.type << " " << c.text.substr(0, 40) << " printed as " << printed.substr(0, 40);
    EXPECT_FALSE(rows->next());
  }
}

TEST(ValueRange, OneStepPastEachEndIsRefused) {
  const struct {
    const char* type;
    std::string text;
  } cases[] = {
      {"byte", "-1"},
      {"byte", "256"},
      {"integer", "-32769"},
      {"integer", "32768"},
      {"long", "-2147483649"},
      {"long", "2147483648"},
      {"currency", "-922337203685477.5809"},
      {"currency", "922337203685477.5808"},
      {"single", "-3.4028236e38"},
      {"single", "1e-46"},
      {"double", "1.7976931348623159e308"},
      {"double", "-2e-324"},
      {"datetime", "10000-01-01"},
      {"decimal(28,0)", "1" + std::string(28, '0')},
      {"decimal(28,28)", "-1"},
      {"text(255)", repeated("人", 256)},
  };
  for (const auto& c : cases) {
    jet::Writer writer;
    const jet::ColumnDefinition column = parseColumn("v", c.type);
    try {
      writer.addTable("t", {column}).addRow({parseField(c.text, column)});
      ADD_FAILURE() << c.type << " took " << c.text.substr(0, 40);
    } catch (const base::Failure& refusal) {
      EXPECT_NE(std::string(refusal.what()).find("\"v\""), std::string::npos) << refusal.what();
    }
  }
}

}  // namespace
}  // namespace mdbtool
