// Row layouts built byte by byte: Jet 4 and Jet 3 (with its jump table), tables without
// variable columns, rows with fewer columns than the table, and damaged rows.

#include "jet/row_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/error.h"

namespace jet {
namespace {

ColumnDef column(const char* name, DataType type, uint16_t number, bool fixed, uint16_t offset) {
  ColumnDef c;
  c.column.name = name;
  c.column.type = type;
  c.typeCode = static_cast<uint8_t>(type);
  c.number = number;
  c.fixed = fixed;
  if (fixed) {
    c.fixedOffset = offset;
  } else {
    c.varIndex = offset;
  }
  return c;
}

std::string text(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

ByteCursor rowOf(const std::vector<uint8_t>& bytes) {
  return ByteCursor(bytes, Place{"page", 9, 1});
}

std::string corruptMessage(RowLayout& layout, const std::vector<uint8_t>& bytes) {
  try {
    layout.read(rowOf(bytes));
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::Corrupt);
    return error.what();
  }
  return "read";
}

// Long id (fixed, col 0), Text name (variable 0, col 1), Boolean flag (col 2), Text note
// (variable 1, col 3).
TableDef peopleTable() {
  TableDef table;
  table.varColumnCount = 2;
  table.columns = {
      column("id", DataType::Long, 0, true, 0), column("name", DataType::Text, 1, false, 0),
      column("flag", DataType::Boolean, 2, true, 0), column("note", DataType::Text, 3, false, 1)};
  return table;
}

TEST(RowLayoutTest, Jet4FixedVariableAndNullMask) {
  const TableDef table = peopleTable();
  // [cols=4][id=7][name "ab"][note ""][eod=8][off1=8][off0=6][var count=2][mask]
  const std::vector<uint8_t> bytes = {4, 0, 7, 0, 0, 0, 'a', 'b', 8, 0, 8, 0, 6, 0, 2, 0, 0b1111};
  RowLayout layout(false, table);
  layout.read(rowOf(bytes));
  EXPECT_EQ(layout.fixedBytes(table.columns[0], 4)[0], 7);
  std::span<const uint8_t> value;
  ASSERT_TRUE(layout.varBytes(table.columns[1], value));
  EXPECT_EQ(text(value), "ab");
  // Equal offsets with the bit set: a zero-length value, not NULL.
  ASSERT_TRUE(layout.varBytes(table.columns[3], value));
  EXPECT_TRUE(value.empty());
  EXPECT_TRUE(layout.maskBit(table.columns[3]));
  EXPECT_TRUE(layout.maskBit(table.columns[2]));  // the Boolean's value

  std::vector<uint8_t> nulls = bytes;
  nulls.back() = 0b0001;
  layout.read(rowOf(nulls));
  EXPECT_FALSE(layout.maskBit(table.columns[1]));
  EXPECT_FALSE(layout.maskBit(table.columns[2]));
  EXPECT_FALSE(layout.maskBit(table.columns[3]));
}

TEST(RowLayoutTest, RowsWrittenBeforeColumnsWereAdded) {
  const TableDef table = peopleTable();
  // Only id and name existed: 2 columns, one variable column.
  const std::vector<uint8_t> bytes = {2, 0, 7, 0, 0, 0, 'a', 'b', 8, 0, 6, 0, 1, 0, 0b11};
  RowLayout layout(false, table);
  layout.read(rowOf(bytes));
  EXPECT_TRUE(layout.stores(table.columns[1]));
  EXPECT_FALSE(layout.stores(table.columns[2]));
  EXPECT_FALSE(layout.maskBit(table.columns[2]));
  std::span<const uint8_t> value;
  EXPECT_TRUE(layout.varBytes(table.columns[1], value));
  EXPECT_FALSE(layout.varBytes(table.columns[3], value));
}

// Without variable columns in the table a row has no var count, offsets or eod: the byte
// before the mask is data and must not be read as a count.
TEST(RowLayoutTest, TableWithoutVariableColumns) {
  TableDef table;
  table.columns = {column("a", DataType::Long, 0, true, 0),
                   column("b", DataType::Single, 1, true, 4)};
  const std::vector<uint8_t> bytes = {2, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0b11};
  RowLayout layout(false, table);
  layout.read(rowOf(bytes));
  EXPECT_EQ(layout.fixedBytes(table.columns[1], 4)[3], 0x3F);
  std::span<const uint8_t> value;
  EXPECT_FALSE(layout.varBytes(column("v", DataType::Text, 2, false, 0), value));
}

std::vector<uint8_t> jet3Row(size_t dataLength, size_t varColumns, std::vector<size_t> offsets,
                             std::vector<uint8_t> jumps) {
  // [cols][data][eod][offsets reversed][jump table][var count][mask]
  std::vector<uint8_t> row = {static_cast<uint8_t>(varColumns)};
  for (size_t i = 0; i < dataLength; ++i) row.push_back(static_cast<uint8_t>('a' + i % 26));
  for (size_t i = offsets.size(); i-- > 0;) row.push_back(static_cast<uint8_t>(offsets[i] & 0xFF));
  row.insert(row.end(), jumps.begin(), jumps.end());
  row.push_back(static_cast<uint8_t>(varColumns));
  for (size_t i = 0; i < (varColumns + 7) / 8; ++i) row.push_back(0xFF);
  return row;
}

TEST(RowLayoutTest, Jet3JumpTableAddsTheBoundaries) {
  TableDef table;
  table.varColumnCount = 3;
  for (uint16_t i = 0; i < 3; ++i)
    table.columns.push_back(column("v", DataType::Text, i, false, i));
  // Three 100-byte values at 1, 101, 201; eod 301 is the first offset past 256.
  const auto bytes = jet3Row(300, 3, {1, 101, 201, 301}, {3});
  ASSERT_EQ((bytes.size() - 1) / 256, 1u);
  RowLayout layout(true, table);
  layout.read(rowOf(bytes));
  std::span<const uint8_t> value;
  ASSERT_TRUE(layout.varBytes(table.columns[2], value));
  EXPECT_EQ(value.size(), 100u);
  EXPECT_EQ(value.data(), bytes.data() + 201);
}

TEST(RowLayoutTest, Jet3PlaceholderJumpEntryIsIgnored) {
  TableDef table;
  table.varColumnCount = 12;
  for (uint16_t i = 0; i < 12; ++i)
    table.columns.push_back(column("v", DataType::Text, i, false, i));
  // Twelve 20-byte values end at 241, yet the trailing tables push the row past 256 bytes.
  std::vector<size_t> offsets;
  for (size_t i = 0; i <= 12; ++i) offsets.push_back(1 + 20 * i);
  const auto bytes = jet3Row(240, 12, offsets, {0});
  ASSERT_EQ((bytes.size() - 1) / 256, 1u);
  RowLayout layout(true, table);
  layout.read(rowOf(bytes));
  std::span<const uint8_t> value;
  ASSERT_TRUE(layout.varBytes(table.columns[11], value));
  EXPECT_EQ(value.data(), bytes.data() + 221);
  EXPECT_EQ(value.size(), 20u);
}

TEST(RowLayoutTest, DamagedRowsAreCorrupt) {
  const TableDef table = peopleTable();
  RowLayout layout(false, table);
  EXPECT_NE(corruptMessage(layout, {}).find("page 9, row 1: column count"), std::string::npos);
  // 200 columns need a 25-byte mask.
  EXPECT_NE(corruptMessage(layout, {200, 0, 1}).find("null mask"), std::string::npos);
  // 50 variable columns cannot fit in a 7-byte row.
  EXPECT_NE(corruptMessage(layout, {4, 0, 0, 0, 50, 0, 0xFF}).find("do not fit"),
            std::string::npos);

  // Offsets running backwards or past the data.
  std::vector<uint8_t> bytes = {4, 0, 7, 0, 0, 0, 'a', 'b', 8, 0, 8, 0, 9, 0, 2, 0, 0b1111};
  layout.read(rowOf(bytes));
  std::span<const uint8_t> value;
  try {
    layout.varBytes(table.columns[1], value);
    FAIL() << "an offset past the data was accepted";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("column 'name' spans 0x9..0x8"), std::string::npos)
        << error.what();
  }
  // A fixed column beyond the fixed data.
  TableDef wide = table;
  wide.columns[0].fixedOffset = 5;
  RowLayout wideLayout(false, wide);
  wideLayout.read(rowOf(bytes));
  EXPECT_THROW(wideLayout.fixedBytes(wide.columns[0], 4), Error);
}

}  // namespace
}  // namespace jet
