#include "tools/column_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mdbtool {
namespace {

class ColumnsOnly : public jet::Table {
 public:
  explicit ColumnsOnly(std::vector<jet::Column> columns) : columns_(std::move(columns)) {}
  const std::string& name() const override { return name_; }
  const std::vector<jet::Column>& columns() const override { return columns_; }
  std::unique_ptr<jet::RowCursor> scan(const std::vector<size_t>&) const override {
    return nullptr;
  }

 private:
  std::string name_ = "人口表";
  std::vector<jet::Column> columns_;
};

// The warnings go through the writer they are given, whole lines in UTF-8, one per column
// that cannot be read, and nothing for the others.
TEST(ColumnWarnings, OneLineForEachUnreadableColumnThroughTheGivenWriter) {
  jet::Column known{"人数", jet::DataType::Long};
  jet::Column unknown{"附件", jet::DataType::Unknown};
  unknown.typeCode = 0x15;
  jet::Column other{"Ωμέγα", jet::DataType::Unknown};
  other.typeCode = 0xFE;
  const ColumnsOnly table({known, unknown, other});
  std::vector<std::string> written;
  warnAboutUnknownColumns(table, [&](std::string_view text) {
    written.emplace_back(text);
    return true;
  });
  const std::vector<std::string> expected = {
      "mdbtool: warning: column '附件' of table '人口表' has a type this program cannot read "
      "(code 0x15); its values are shown as NULL\n",
      "mdbtool: warning: column 'Ωμέγα' of table '人口表' has a type this program cannot read "
      "(code 0xFE); its values are shown as NULL\n",
  };
  EXPECT_EQ(written, expected);

  written.clear();
  warnAboutUnknownColumns(ColumnsOnly({known}), [&](std::string_view text) {
    written.emplace_back(text);
    return true;
  });
  EXPECT_TRUE(written.empty());
}

}  // namespace
}  // namespace mdbtool
