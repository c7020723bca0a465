#pragma once
// A forward scan over the rows of one table, decoding only the columns asked for.
// It holds a window of consecutive pages, one page for overflow rows and one for long
// values, and the current row's values: memory does not grow with the table.

#include <memory>
#include <optional>
#include <vector>

#include "jet/data_page.h"
#include "jet/database.h"
#include "jet/database_file.h"
#include "jet/long_value.h"
#include "jet/row_layout.h"
#include "jet/table_def.h"
#include "jet/usage_map.h"

namespace jet {

class TableScan : public RowCursor {
 public:
  // Throws jet::Error(UnknownColumn) for an index outside the table's columns.
  TableScan(std::shared_ptr<const DatabaseFile> file, std::shared_ptr<const TableDef> table,
            const std::vector<size_t>& columnIndexes);

  bool next() override;
  const Value& value(size_t i) const override { return values_.at(i); }

 private:
  // How a wanted column is decoded: the common fixed-width types straight from the row,
  // the rest through decode().
  enum class Decoding : uint8_t { Boolean, Byte, Integer, Long, Currency, Single, Double, DateTime, General };
  struct WantedColumn {
    const ColumnDef* column;
    Decoding decoding;
    size_t size;  // bytes of a fixed-width value
    // Placed once, not per row: the null-mask bit, and where the value starts in a row.
    size_t number;
    size_t maskByte;
    uint8_t maskShift;
    size_t start;
  };

  ByteCursor followOverflow(const ByteCursor& header);
  [[gnu::always_inline]] inline void decodeRow();
  // With rowHoldsAll, the row is known to store every column decoded here straight and to
  // hold all their fixed bytes, so no value needs its own check.
  template <bool rowHoldsAll>
  [[gnu::always_inline]] inline void decodeValues();
  void decode(const ColumnDef& column, Value& out);

  std::shared_ptr<const DatabaseFile> file_;
  std::shared_ptr<const TableDef> table_;
  std::vector<WantedColumn> wanted_;
  std::vector<Value> values_;
  UsageMapPages pages_;
  PageWindow window_;
  PageBuffer overflowPage_;
  LongValueReader longValues_;
  RowLayout layout_;
  std::optional<DataPage> page_;
  uint32_t pageNumber_ = 0;
  uint32_t nextRow_ = 0;
  Bytes scratch_;
  // Over the columns decoded straight: one more than the highest column number, and the
  // end of the furthest fixed value in a row.
  size_t straightColumnCount_ = 0;
  size_t straightFixedEnd_ = 0;
};

}  // namespace jet
