// What ACE tables' columns need from Access's own tables is read once for a look of the file:
// opening a table again reads its definition, and no rows of the catalogue or of
// MSysComplexColumns.

#include "jet/ace_columns.h"

#include <gtest/gtest.h>
#include <cstring>

#include "jet/file/byte_source.h"
#include "jet/database.h"
#include "jet/format.h"
#include "jet/test_corpus.h"
#include "jet/writer/writer.h"

namespace jet {
namespace {

// Counts the pages of rows and of long values read through it.
class CountingSource : public ByteSource {
 public:
  explicit CountingSource(std::vector<uint8_t> bytes)
      : inner_(memorySource(std::move(bytes), "counted")) {}
  SourceStamp stamp() const override { return inner_->stamp(); }
  const std::string& name() const override { return inner_->name(); }
  void readAt(uint64_t offset, uint8_t* out, size_t length) const override {
    inner_->readAt(offset, out, length);
    for (size_t at = 0; at < length; at += format::kJet4PageSize) {
      if ((offset + at) % format::kJet4PageSize != 0 || out[at] != format::kPageData) continue;
      uint32_t owner;
      std::memcpy(&owner, out + at + 4, 4);
      rowPages += owner != 0;  // usage maps lie on pages that no table owns
    }
  }
  mutable size_t rowPages = 0;

 private:
  std::unique_ptr<ByteSource> inner_;
};

// The pages of rows read by opening the table `times` times in one look, after the first.
size_t rowPagesReadReopening(const std::vector<uint8_t>& bytes, const std::string& table,
                             size_t times) {
  auto source = std::make_shared<CountingSource>(bytes);
  const auto database = Database::openSource(source);
  database->openTable(table);
  const size_t first = source->rowPages;
  for (size_t i = 1; i < times; ++i) {
    database->readOneVersion([&](const Database& tables) { tables.openTable(table); });
  }
  EXPECT_GT(first, 0u) << "the first open reads what the columns need";
  return source->rowPages - first;
}

TEST(AceColumnsTest, ComplexColumnsAreResolvedOncePerLook) {
  Writer writer(FileFormat::Ace12);
  ColumnDefinition tags{"Tags", DataType::Complex};
  writer.addTable("T", {{"Id", DataType::Long}, tags})
      .addRow({int64_t{1}, ComplexValue{ComplexValue::Kind::MultiValue, {{std::string("a"), {}}}}});
  EXPECT_EQ(rowPagesReadReopening(writer.bytes(), "T", 3), 0u);
}

TEST(AceColumnsTest, CalculatedColumnsAreResolvedOncePerLook) {
  SKIP_WITHOUT_CORPUS("calcFieldTestV2010.accdb");
  EXPECT_EQ(rowPagesReadReopening(testing::corpusBytes("calcFieldTestV2010.accdb"), "Table1", 3),
            0u);
}

}  // namespace
}  // namespace jet
