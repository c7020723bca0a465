// The scan's own reading of fixed-width columns: rows that store fewer columns than the table
// read NULL for the rest, and a value outside the row's fixed data is Corrupt, not read.
// Rows marked deleted are skipped, and the values() array agrees with value(i).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/error.h"
#include "jet/testing/read_all.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

// A Jet 4 file with one row (L = 5, D = 2.5); rowAt is where that row starts.
struct OneRow {
  std::vector<uint8_t> bytes;
  size_t rowAt = 0;

  OneRow() {
    Writer writer;
    writer.addTable("t", {{"L", DataType::Long}, {"D", DataType::Double}})
        .addRow({Value{int64_t{5}}, Value{2.5}});
    bytes = writer.bytes();
    uint8_t fixed[12];
    const int32_t l = 5;
    const double d = 2.5;
    std::memcpy(fixed, &l, 4);
    std::memcpy(fixed + 4, &d, 8);
    const auto found = std::search(bytes.begin(), bytes.end(), fixed, fixed + sizeof fixed);
    rowAt = static_cast<size_t>(found - bytes.begin()) - 2;  // after the 2-byte column count
  }
  void setColumnCount(uint16_t count) {
    bytes[rowAt] = static_cast<uint8_t>(count);
    bytes[rowAt + 1] = static_cast<uint8_t>(count >> 8);
  }
  std::vector<std::vector<Value>> read() const {
    auto database = Database::openBytes(bytes);
    return testing::readAll(*database->openTable("t"));
  }
};

TEST(TableScanTest, FixedColumnsReadStraightFromTheRow) {
  OneRow file;
  ASSERT_EQ(file.read(), (std::vector<std::vector<Value>>{{int64_t{5}, 2.5}}));

  // A row written when the table had one column: D is not stored, so NULL.
  file.setColumnCount(1);
  EXPECT_EQ(file.read(), (std::vector<std::vector<Value>>{{int64_t{5}, Value{}}}));
}

TEST(TableScanTest, FixedValueOutsideTheRowIsCorrupt) {
  OneRow file;
  // The only row ends the page. A column count whose null mask starts right after L leaves
  // L whole and D outside the fixed data.
  const size_t size = 4096 - file.rowAt % 4096;
  const size_t maskLength = size - 6;
  file.setColumnCount(static_cast<uint16_t>(maskLength * 8));
  file.bytes[file.rowAt + 6] |= 0x03;  // L and D marked present
  try {
    file.read();
    FAIL() << "expected a Corrupt error";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::Corrupt);
    EXPECT_NE(std::string(error.what())
                  .find("column 'D' at 0x6 (8 bytes) lies outside the row's fixed data"),
              std::string::npos)
        << error.what();
  }
}

TEST(TableScanTest, DeletedRowsAreSkippedAndValuesArrayMatchesValue) {
  Writer writer;
  WriterTable& table = writer.addTable("t", {{"L", DataType::Long}, {"D", DataType::Double}});
  for (int64_t l = 1; l <= 3; ++l) table.addRow({Value{l}, Value{0.5 * static_cast<double>(l)}});
  std::vector<uint8_t> bytes = writer.bytes();
  // The rows' page: where the first row's L is. Jet 4 keeps the row offsets from byte 14.
  const uint8_t first[] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xe0, 0x3f};  // L = 1, D = 0.5
  const auto found = std::search(bytes.begin(), bytes.end(), std::begin(first), std::end(first));
  ASSERT_NE(found, bytes.end());
  const size_t page = static_cast<size_t>(found - bytes.begin()) / 4096 * 4096;
  ASSERT_EQ(bytes[page + 12], 3);        // row count
  bytes[page + 14 + 2 * 1 + 1] |= 0x80;  // row 1 (L = 2) marked deleted

  auto database = Database::openBytes(bytes);
  auto cursor = database->openTable("t")->scan({1, 0});
  const Value* values = cursor->values();
  ASSERT_NE(values, nullptr);
  std::vector<std::vector<Value>> rows;
  while (cursor->next()) {
    EXPECT_EQ(&values[0], &cursor->value(0));
    EXPECT_EQ(&values[1], &cursor->value(1));
    rows.push_back({values[0], values[1]});
  }
  EXPECT_EQ(rows, (std::vector<std::vector<Value>>{{0.5, int64_t{1}}, {1.5, int64_t{3}}}));
}

}  // namespace
}  // namespace jet
