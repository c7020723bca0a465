#pragma once
// Where each column's bytes lie in one row (Jet 3 and Jet 4 layouts), with every offset
// checked against the row.

#include <cstdint>
#include <span>

#include "jet/file/byte_cursor.h"
#include "jet/table_def.h"

namespace jet {

class RowLayout {
 public:
  // Without needsVariableColumns the variable-offset table is not read (a scan of fixed
  // columns only); varBytes then finds no entries.
  RowLayout(bool jet3, const TableDef& table, bool needsVariableColumns = true)
      : jet3_(jet3),
        countSize_(jet3 ? 1 : 2),
        readsVariableTable_(needsVariableColumns && table.varColumnCount != 0) {}

  // Reads the row's column count, null mask and variable-offset table. row must stay
  // loaded while this layout is used.
  void read(const ByteCursor& row) {
    read(std::span<const uint8_t>(row.data(), row.size()), row.place().number, row.place().row);
  }
  // The same for the bytes of row rowIndex on page. Kept free of Place copies: this runs
  // for every row of a scan.
  void read(std::span<const uint8_t> row, uint32_t page, int32_t rowIndex) {
    data_ = row.data();
    size_ = row.size();
    page_ = page;
    rowIndex_ = rowIndex;
    if (size_ < countSize_) cursor().u16(0, "column count");  // raises Corrupt
    columnCount_ = jet3_ ? data_[0] : static_cast<size_t>(data_[0] | (data_[1] << 8));
    const size_t maskLength = (columnCount_ + 7) / 8;
    if (countSize_ + maskLength > size_) maskDoesNotFit();
    maskStart_ = size_ - maskLength;
    varCount_ = 0;
    tableStart_ = maskStart_;
    if (readsVariableTable_) readVariableTable();
  }

  // Whether the row stores the column at all (rows written before a column was added do not).
  bool stores(const ColumnDef& column) const { return column.number < columnCount_; }
  // The column's null-mask bit: set = not null; a Boolean's value.
  bool maskBit(const ColumnDef& column) const {
    return stores(column) && ((data_[maskStart_ + column.number / 8] >> (column.number % 8)) & 1);
  }
  // The bytes of a fixed-length column.
  std::span<const uint8_t> fixedBytes(const ColumnDef& column, size_t size) const {
    const size_t start = countSize_ + column.fixedOffset;
    if (start + size > tableStart_) fixedOutside(column, start, size);
    return std::span<const uint8_t>(data_ + start, size);
  }
  // For scans that place their columns once per table: the row's bytes, its column count,
  // where its null mask starts and where its fixed data ends.
  const uint8_t* data() const { return data_; }
  size_t columnCount() const { return columnCount_; }
  size_t maskStart() const { return maskStart_; }
  size_t fixedDataEnd() const { return tableStart_; }
  [[noreturn]] void fixedOutside(const ColumnDef& column, size_t start, size_t size) const;

  // The bytes of a variable-length column; false if the row has no entry for it.
  bool varBytes(const ColumnDef& column, std::span<const uint8_t>& out) const;

  // Where the row is, for messages.
  Place place() const { return Place{"page", page_, rowIndex_}; }
  [[noreturn]] void fail(const std::string& detail) const { throwCorrupt(place(), detail); }

 private:
  size_t varOffset(size_t index) const;
  void readVariableTable();
  [[noreturn]] void maskDoesNotFit() const;

  bool jet3_;
  ByteCursor cursor() const { return ByteCursor(std::span<const uint8_t>(data_, size_), place()); }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint32_t page_ = 0;
  int32_t rowIndex_ = -1;
  size_t countSize_;
  bool readsVariableTable_;
  size_t columnCount_ = 0;
  size_t maskStart_ = 0;
  size_t varCount_ = 0;
  size_t tableStart_ = 0;       // first byte of the trailing tables (eod and offsets), end of data
  size_t jumpTableLength_ = 0;  // Jet 3 jump-table entries in the row
  size_t jumpCount_ = 0;        // those that mark a boundary the data passes
};

}  // namespace jet
