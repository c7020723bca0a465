// Files made by our own test-data writer, read back: every type, NULLs, long values in and
// out of the row, and tables spread over many pages. Needs no corpus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/error.h"
#include "jet/testing/read_all.h"
#include "jet/writer.h"

namespace jet {
namespace {

TEST(RoundTripTest, EveryTypeReadsBack) {
  Writer writer;
  WriterTable& table = writer.addTable(
      "人口表", {{"人数", DataType::Long},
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
  const std::vector<Value> full = {int64_t{-7},  int64_t{200},  int64_t{-300},
                                   Currency{-12345678}, 1.5f, 2.25,
                                   DateTime{-1.25}, std::string("人口 ü"), longMemo,
                                   Decimal{1110554, 3, true}, guid, true};
  table.addRow(full);
  const std::vector<Value> nulls = {Value{}, Value{}, Value{}, Value{}, Value{}, Value{},
                                    Value{}, Value{}, Value{}, Value{}, Value{}, false};
  table.addRow(nulls);
  const std::vector<Value> empty = {int64_t{1}, int64_t{0},   int64_t{0}, Currency{0},
                                    0.0f,       0.0,          DateTime{0}, std::string(),
                                    std::string("short"), Decimal{0, 3, false}, guid, false};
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
  WriterTable& table =
      writer.addTable("t", {{"id", DataType::Long}, {"text", DataType::Text}, {"m", DataType::Memo}});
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

}  // namespace
}  // namespace jet
