// A reference usage map lists one bitmap page per 32,736 pages of the file. Entries for pages
// past the end of the file cannot mark a page of it, and are not followed, whatever they hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/file/byte_source.h"
#include "jet/catalogue.h"
#include "jet/database.h"
#include "jet/database_file.h"
#include "jet/format.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

constexpr size_t kPage = 4096;

uint32_t get32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
}
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(UsageMapTest, AReferenceMapIsWalkedOnlyUpToTheEndOfTheFile) {
  // Rows of 2 KB spread over more than 512 pages: the writer gives the table a reference map.
  Writer writer;
  WriterTable& table = writer.addTable("t", {{"id", DataType::Long},
                                             {"a", DataType::Text},
                                             {"b", DataType::Text},
                                             {"c", DataType::Text},
                                             {"d", DataType::Text}});
  std::string text;
  for (int i = 0; i < 255; ++i) text += "人";
  constexpr int kRows = 1100;
  for (int i = 0; i < kRows; ++i) table.addRow({int64_t{i}, text, text, text, text});
  std::vector<uint8_t> bytes = writer.bytes();

  uint32_t definition = 0;
  for (const auto& entry : readCatalogue(DatabaseFile::open(memorySource(bytes, "t"), {}))) {
    if (entry.name == "t") definition = entry.tableDefPage;
  }
  ASSERT_NE(definition, 0u);
  const size_t pointerAt = definition * kPage + format::kJet4TableDef.usedPagesPointer;
  const uint32_t map = get32(bytes, pointerAt);
  const size_t mapPage = (map >> 8) * kPage;
  const size_t mapRow = mapPage + (bytes[mapPage + 14 + 2 * (map & 0xFF)] |
                                   ((bytes[mapPage + 15 + 2 * (map & 0xFF)] & 0x1F) << 8));
  ASSERT_EQ(bytes[mapRow], format::kUsageMapReference);
  const uint32_t bitmapPage = get32(bytes, mapRow + 1);

  // The same map with 100 more entries, each naming the table definition's page, which is no
  // bitmap page: a data page of its own at the end of the file, pointed to by the definition.
  const uint32_t newPage = static_cast<uint32_t>(bytes.size() / kPage);
  bytes.resize(bytes.size() + kPage);
  const size_t at = newPage * kPage;
  bytes[at] = format::kPageData;
  bytes[at + 1] = 0x01;
  bytes[at + 12] = 1;  // one row
  const size_t rowLength = 1 + 4 * 101;
  const size_t rowStart = kPage - rowLength;
  bytes[at + 14] = static_cast<uint8_t>(rowStart);
  bytes[at + 15] = static_cast<uint8_t>(rowStart >> 8);
  bytes[at + rowStart] = format::kUsageMapReference;
  put32(bytes, at + rowStart + 1, bitmapPage);
  for (size_t entry = 1; entry <= 100; ++entry)
    put32(bytes, at + rowStart + 1 + 4 * entry, definition);
  put32(bytes, pointerAt, newPage << 8);

  const auto database = Database::openBytes(std::move(bytes));
  const auto rows = database->openTable("t")->scan({0});
  int64_t expected = 0;
  while (rows->next()) ASSERT_EQ(rows->value(0), Value{expected++});
  EXPECT_EQ(expected, kRows);
}

}  // namespace
}  // namespace jet
