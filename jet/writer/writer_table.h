#pragma once
// One table being written: its column layout, its rows on data pages, its long values, and
// at the end its table definition (TDEF).

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "values/value.h"
#include "jet/writer/writer.h"
#include "jet/writer/writer_long_value.h"
#include "jet/writer/writer_pages.h"
#include "jet/writer/writer_usage_map.h"

namespace jet::writer_detail {

struct ColumnPlacement {
  ColumnDefinition definition;
  uint16_t number = 0;  // col_num: position in the row's null mask
  bool fixed = false;
  uint16_t fixedOffset = 0;  // inside the row's fixed area
  uint16_t varIndex = 0;     // inside the row's variable-offset table
  uint16_t length = 0;       // as the TDEF states it
  uint8_t flags = 0;
  uint8_t extraFlags = 0;
  uint32_t complexId = 0;
};

class TableBuilder {
 public:
  // Checks the names and types and reserves the pages of the table definition.
  TableBuilder(PageFile& file, std::string name, std::vector<ColumnDefinition> columns, bool system,
               FileFormat fileFormat);

  void addRow(std::span<const Value> values);
  // A complex column's id in MSysComplexColumns, for its descriptor.
  void setComplexId(size_t column, uint32_t id) { layout_.at(column).complexId = id; }

  const std::string& name() const { return name_; }
  const std::vector<ColumnDefinition>& columns() const { return definitions_; }
  uint32_t rowCount() const { return rows_; }
  uint32_t definitionPage() const { return definitionPages_.front(); }

  // Writes the table's usage maps and then its definition into the reserved pages.
  void finish(UsageMapWriter& maps);

 private:
  // The definition as one run of bytes (the first page's 8-byte header included, the
  // continuation pages' headers not).
  std::vector<uint8_t> definition(
      uint32_t usedMap, uint32_t freeMap,
      const std::map<uint16_t, std::pair<uint32_t, uint32_t>>& longValueMaps) const;
  void encodeValue(const ColumnPlacement& column, const Value& value, uint8_t* fixed,
                   bool& notNull);
  [[noreturn]] void failType(const ColumnPlacement& column) const;
  [[noreturn]] void fail(const ColumnPlacement& column, const std::string& problem) const;

  PageFile& file_;
  std::string name_;
  std::vector<ColumnDefinition> definitions_;
  std::vector<ColumnPlacement> layout_;
  std::vector<size_t> variableOrder_;  // indexes into layout_, by varIndex
  bool system_;
  uint16_t fixedSize_ = 0;
  uint16_t variableCount_ = 0;
  std::vector<uint32_t> definitionPages_;
  std::vector<uint32_t> dataPages_;
  std::optional<DataPageWriter> current_;
  std::map<uint16_t, LongValueStore> longValues_;  // by col_num
  uint32_t rows_ = 0;
  std::vector<uint8_t> row_;      // reused for every row
  std::vector<uint8_t> scratch_;  // text being encoded
};

}  // namespace jet::writer_detail
