// Files made by our own test-data writer, read back: every type, NULLs, long values in and
// out of the row, and tables spread over many pages. Needs no corpus.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/date_time.h"
#include "jet/error.h"
#include "jet/testing/read_all.h"
#include "jet/writer.h"

namespace jet {
namespace {

TEST(RoundTripTest, EveryTypeReadsBack) {
  Writer writer;
  WriterTable& table = writer.addTable("人口表", {{"人数", DataType::Long},
                                                  {"b", DataType::Byte},
                                                  {"i", DataType::Integer},
                                                  {"c", DataType::Currency},
                                                  {"s", DataType::Single},
                                                  {"d", DataType::Double},
                                                  {"t", DataType::DateTime},
                                                  {"name", DataType::Text},
                                                  {"memo", DataType::Memo},
                                                  {"n", DataType::Numeric, 12, 3},
                                                  {"g", DataType::Guid},
                                                  {"f", DataType::Boolean}});
  Guid guid;
  for (size_t i = 0; i < guid.bytes.size(); ++i) guid.bytes[i] = static_cast<uint8_t>(i * 7);
  const std::string longMemo(20000, 'x');
  const std::vector<Value> full = {
      int64_t{-7},     int64_t{200},          int64_t{-300}, Currency{-12345678},       1.5f, 2.25,
      DateTime{-1.25}, std::string("人口 ü"), longMemo,      Decimal{1110554, 3, true}, guid, true};
  table.addRow(full);
  const std::vector<Value> nulls = {Value{}, Value{}, Value{}, Value{}, Value{}, Value{},
                                    Value{}, Value{}, Value{}, Value{}, Value{}, false};
  table.addRow(nulls);
  const std::vector<Value> empty = {
      int64_t{1},  int64_t{0},    int64_t{0},           Currency{0},          0.0f, 0.0,
      DateTime{0}, std::string(), std::string("short"), Decimal{0, 3, false}, guid, false};
  table.addRow(empty);

  auto database = Database::openBytes(writer.bytes());
  ASSERT_EQ(database->userTableNames(), std::vector<std::string>{"人口表"});
  auto rows = testing::readAll(*database->openTable("人口表"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], full);
  EXPECT_EQ(rows[1], nulls);
  EXPECT_EQ(rows[2], empty);
}

TEST(RoundTripTest, ManyPagesStreamInOrder) {
  Writer writer;
  WriterTable& table = writer.addTable(
      "t", {{"id", DataType::Long}, {"text", DataType::Text}, {"m", DataType::Memo}});
  constexpr int kRows = 20000;
  for (int i = 0; i < kRows; ++i) {
    table.addRow({Value{int64_t{i}}, Value{"row " + std::to_string(i)},
                  i % 1000 == 0 ? Value{std::string(5000, 'a' + i % 26)} : Value{}});
  }
  auto database = Database::openBytes(writer.bytes());
  auto opened = database->openTable("T");
  auto cursor = opened->scan({2, 0});
  int64_t expected = 0;
  while (cursor->next()) {
    ASSERT_EQ(std::get<int64_t>(cursor->value(1)), expected);
    if (expected % 1000 == 0) {
      EXPECT_EQ(std::get<std::string>(cursor->value(0)).size(), 5000u);
    } else {
      EXPECT_TRUE(isNull(cursor->value(0)));
    }
    ++expected;
  }
  EXPECT_EQ(expected, kRows);
}

// The types of ACE files: Large Number at both ends of its range, Date/Time Extended from
// 0001-01-01 to the last tick of 9999, with and without a fraction of the second.
TEST(RoundTripTest, AceTypesReadBack) {
  Writer writer(FileFormat::Ace17);
  WriterTable& table = writer.addTable(
      "t",
      {{"n", DataType::BigInt}, {"when", DataType::ExtendedDateTime}, {"name", DataType::Text}});
  constexpr int64_t kTicksPerDay = int64_t{864'000'000'000};
  const ExtendedDateTime first{0};
  const ExtendedDateTime last{int64_t{3'652'059} * kTicksPerDay - 1};
  const ExtendedDateTime fraction{int64_t{737'954} * kTicksPerDay + int64_t{819'123'456'789}};
  const std::vector<std::vector<Value>> rows = {
      {std::numeric_limits<int64_t>::min(), first, std::string("first")},
      {std::numeric_limits<int64_t>::max(), last, std::string("last")},
      {int64_t{42}, fraction, Value{}},
      {Value{}, Value{}, std::string("nulls")},
  };
  for (const auto& row : rows) table.addRow(row);
  const auto database = Database::openBytes(writer.bytes());
  EXPECT_EQ(database->version(), Version::Ace17);
  const auto opened = database->openTable("t");
  EXPECT_EQ(opened->columns()[0].type, DataType::BigInt);
  EXPECT_EQ(opened->columns()[1].type, DataType::ExtendedDateTime);
  EXPECT_EQ(testing::readAll(*opened), rows);
  EXPECT_EQ(calendarText(first, true), "0001-01-01 00:00:00");
  EXPECT_EQ(calendarText(last, true), "9999-12-31 23:59:59.9999999");
  EXPECT_EQ(calendarText(fraction, true), "2021-06-14 22:45:12.3456789");
}

// An Access 2007 file of the writer reads like its Jet 4 twin; the newer types need the
// versions that brought them.
TEST(RoundTripTest, Access2007FileAndTheVersionsOfNewTypes) {
  Writer writer(FileFormat::Ace12);
  writer.addTable("人口表", {{"人数", DataType::Long}}).addRow({Value{int64_t{3}}});
  const auto database = Database::openBytes(writer.bytes());
  EXPECT_EQ(database->version(), Version::Ace12);
  EXPECT_EQ(testing::readAll(*database->openTable("人口表")),
            (std::vector<std::vector<Value>>{{int64_t{3}}}));
  for (const FileFormat format : {FileFormat::Jet4, FileFormat::Ace12}) {
    Writer older(format);
    EXPECT_THROW(older.addTable("t", {{"n", DataType::BigInt}}), WriteError);
    EXPECT_THROW(older.addTable("u", {{"d", DataType::ExtendedDateTime}}), WriteError);
  }
}

}  // namespace
}  // namespace jet
