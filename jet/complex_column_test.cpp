// Complex columns of files our writer makes: the values come back structured, each row's
// from its own key, and a file whose hidden tables are broken reads as the rules say or
// fails with a message, never crashes.

#include "jet/complex_column.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "jet/catalogue.h"
#include "jet/database.h"
#include "jet/error.h"
#include "jet/format.h"
#include "jet/testing/read_all.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

using Kind = ComplexValue::Kind;

ComplexValue complex(Kind kind, std::vector<ComplexEntry> entries) {
  return ComplexValue{kind, std::move(entries)};
}
ComplexEntry entry(Value value, double savedAt = 0) { return {std::move(value), {savedAt}}; }

std::string text(const char* s) { return s; }

struct Fixture {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<Value>> rows;  // as written
};

// Attachments, multi-values of two types and a version history; rows with none, one and
// many entries, and a NULL cell.
Fixture writeComplexTable() {
  Fixture fixture;
  fixture.rows = {
      {int64_t{1}, complex(Kind::Attachment, {entry(text("a.txt")), entry(text("b.png"))}),
       complex(Kind::MultiValue, {entry(text("red")), entry(text("blue"))}),
       complex(Kind::MultiValue, {entry(1.5), entry(-2.25)}),
       complex(Kind::VersionHistory,
               {entry(text("first"), 45000.25), entry(text("second"), 45001.5)})},
      {int64_t{2}, complex(Kind::Attachment, {}), complex(Kind::MultiValue, {}),
       complex(Kind::MultiValue, {entry(3.0)}), complex(Kind::VersionHistory, {})},
      {int64_t{3}, Value{}, complex(Kind::MultiValue, {entry(text("green"))}), Value{},
       complex(Kind::VersionHistory, {entry(std::string(5000, 'x'), 45002.0)})},
  };
  std::vector<ComplexEntry> many;
  for (int i = 0; i < 300; ++i) many.push_back(entry(text("v") + std::to_string(i)));
  fixture.rows.push_back({int64_t{4}, complex(Kind::Attachment, {entry(text("only.doc"))}),
                          complex(Kind::MultiValue, many), complex(Kind::MultiValue, {}),
                          complex(Kind::VersionHistory, {entry(text("old"), 1.0)})});
  Writer writer(FileFormat::Ace12);
  ColumnDefinition files{"Files", DataType::Complex};
  files.complexKind = Kind::Attachment;
  ColumnDefinition tags{"Tags", DataType::Complex};
  ColumnDefinition sizes{"Sizes", DataType::Complex};
  sizes.multiValueType = DataType::Double;
  ColumnDefinition notes{"Notes", DataType::Complex};
  notes.complexKind = Kind::VersionHistory;
  WriterTable& table =
      writer.addTable("Things", {{"Id", DataType::Long}, files, tags, sizes, notes});
  for (const auto& row : fixture.rows) table.addRow(row);
  fixture.bytes = writer.bytes();
  return fixture;
}

TEST(ComplexColumnTest, ValuesComeBackStructuredRowByRow) {
  const Fixture fixture = writeComplexTable();
  const auto database = Database::openBytes(fixture.bytes);
  EXPECT_EQ(database->userTableNames(), std::vector<std::string>{"Things"});
  const auto table = database->openTable("Things");
  for (size_t i = 1; i < table->columns().size(); ++i) {
    EXPECT_EQ(table->columns()[i].type, DataType::Complex) << table->columns()[i].name;
  }
  const auto rows = testing::readAll(*table);
  ASSERT_EQ(rows.size(), fixture.rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    auto expected = fixture.rows[r];
    // A version history reads newest first.
    if (auto* history = std::get_if<ComplexValue>(&expected[4])) {
      std::reverse(history->entries.begin(), history->entries.end());
    }
    EXPECT_EQ(rows[r], expected);
  }
}

// Columns read alone or in another order, and a scan that reads each row again later,
// get the same values: each row's come from its own key.
TEST(ComplexColumnTest, EachScanReadsItsOwnRowsValues) {
  const Fixture fixture = writeComplexTable();
  const auto table = Database::openBytes(fixture.bytes)->openTable("Things");
  auto cursor = table->scan({2, 0});
  auto again = table->scan({2});
  for (const auto& row : fixture.rows) {
    ASSERT_TRUE(cursor->next());
    ASSERT_TRUE(again->next());
    EXPECT_EQ(cursor->value(0), row[2]);
    EXPECT_EQ(again->value(0), row[2]);
    EXPECT_EQ(cursor->value(1), row[0]);
  }
  EXPECT_FALSE(cursor->next());
}

// Where in the file a table's pieces lie, found through the catalogue.
struct Pieces {
  uint32_t tableDefinition(const std::string& name) const {
    for (const auto& entry : catalogue) {
      if (entry.name == name) return entry.tableDefPage;
    }
    throw std::logic_error("no table " + name);
  }
  // The first data page of the table defined on page definition.
  size_t dataPage(const std::vector<uint8_t>& bytes, uint32_t definition) const {
    for (size_t page = 1; page < bytes.size() / format::kJet4PageSize; ++page) {
      const uint8_t* p = bytes.data() + page * format::kJet4PageSize;
      uint32_t owner;
      std::memcpy(&owner, p + 4, 4);
      if (p[0] == format::kPageData && owner == definition) return page;
    }
    throw std::logic_error("no data page");
  }
  std::vector<CatalogueEntry> catalogue;
};

Pieces piecesOf(const std::vector<uint8_t>& bytes) {
  return {readCatalogue(DatabaseFile::open(memorySource(bytes, "x"), OpenOptions{}))};
}

// Replaces the first 4-byte little-endian `from` at or after offset, after the bytes of
// `before`, with `to`.
void replace32(std::vector<uint8_t>& bytes, size_t offset, uint32_t from, uint32_t to,
               std::vector<uint8_t> before = {}) {
  for (size_t at = offset; at + before.size() + 4 <= bytes.size(); ++at) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + at + before.size(), 4);
    if (value == from && std::equal(before.begin(), before.end(), bytes.begin() + at)) {
      std::memcpy(bytes.data() + at + before.size(), &to, 4);
      return;
    }
  }
  throw std::logic_error("value not found");
}

// The values of column Tags (index 2), or the failure reading them.
std::string tagsOrFailure(const std::vector<uint8_t>& bytes) {
  try {
    const auto table = Database::openBytes(bytes)->openTable("Things");
    if (table->columns()[2].type != DataType::Complex) return "unknown column";
    std::string out;
    auto cursor = table->scan({2});
    while (cursor->next()) {
      const auto* value = std::get_if<ComplexValue>(&cursor->value(0));
      out += value == nullptr ? "null" : std::to_string(value->entries.size());
      out += ' ';
    }
    return out;
  } catch (const Error& error) {
    return error.what();
  }
}

TEST(ComplexColumnTest, BrokenHiddenTablesFollowTheRules) {
  const Fixture fixture = writeComplexTable();
  const Pieces pieces = piecesOf(fixture.bytes);
  const uint32_t things = pieces.tableDefinition("Things");
  const uint32_t columns = pieces.tableDefinition("MSysComplexColumns");
  const uint32_t tagsFlat = pieces.tableDefinition("f_2_Tags");
  const uint32_t tagsType = pieces.tableDefinition("MSysComplexType_2");
  const size_t page = format::kJet4PageSize;
  const size_t columnsRows = pieces.dataPage(fixture.bytes, columns) * page + 14;
  const size_t flatRows = pieces.dataPage(fixture.bytes, tagsFlat) * page + 14;
  ASSERT_EQ(tagsOrFailure(fixture.bytes), "2 0 1 300 ");
  // A row of the flat table starts with its column count, then its key.
  const std::vector<uint8_t> kTwoColumns{2, 0};
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    std::string result;
  };
  const Case cases[] = {
      {"the column's id is in no row of MSysComplexColumns",
       [&](auto& f) {
         // The descriptors follow the definition's header; Tags has id 2.
         replace32(f,
                   things * page + format::kJet4TableDef.realIndexStart +
                       2 * format::kJet4Column.descriptorLength + format::kColumnComplexIdOffset,
                   2, 77);
       },
       "unknown column"},
      {"the flat table is the table itself",
       [&](auto& f) { replace32(f, columnsRows, tagsFlat, things); }, "unknown column"},
      {"the type table is the flat table: no known layout",
       [&](auto& f) { replace32(f, columnsRows, tagsType, tagsFlat); }, "unknown column"},
      {"the flat table is a page of usage maps",
       [&](auto& f) { replace32(f, columnsRows, tagsFlat, 1); }, "page 1"},
      {"the flat table is past the file's end",
       [&](auto& f) { replace32(f, columnsRows, tagsFlat, 0x00FFFFFF); },
       "beyond the end of the file"},
      {"a value's key belongs to no row: that row has one value less",
       [&](auto& f) { replace32(f, flatRows, 1, 99, kTwoColumns); }, "1 0 1 300 "},
      {"a value's key moved to another row",
       [&](auto& f) { replace32(f, flatRows, 1, 3, kTwoColumns); }, "1 0 2 300 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = fixture.bytes;
    c.change(bytes);
    const std::string result = tagsOrFailure(bytes);
    EXPECT_NE(result.find(c.result), std::string::npos) << result;
  }
}

}  // namespace
}  // namespace jet
