#pragma once
// Where each column's bytes lie in one row (Jet 3 and Jet 4 layouts), with every offset
// checked against the row.

#include <cstdint>
#include <span>

#include "jet/byte_cursor.h"
#include "jet/table_def.h"

namespace jet {

class RowLayout {
 public:
  RowLayout(bool jet3, const TableDef& table) : jet3_(jet3), table_(&table) {}

  // Reads the row's column count, null mask and variable-offset table. row must stay
  // loaded while this layout is used.
  void read(const ByteCursor& row);

  // Whether the row stores the column at all (rows written before a column was added do not).
  bool stores(const ColumnDef& column) const { return column.number < columnCount_; }
  // The column's null-mask bit: set = not null; a Boolean's value.
  bool maskBit(const ColumnDef& column) const {
    return stores(column) && ((row_.data()[maskStart_ + column.number / 8] >> (column.number % 8)) & 1);
  }
  // The bytes of a fixed-length column.
  std::span<const uint8_t> fixedBytes(const ColumnDef& column, size_t size) const;
  // The bytes of a variable-length column; false if the row has no entry for it.
  bool varBytes(const ColumnDef& column, std::span<const uint8_t>& out) const;

  const ByteCursor& row() const { return row_; }

 private:
  size_t varOffset(size_t index) const;

  bool jet3_;
  const TableDef* table_;
  ByteCursor row_;
  size_t countSize_ = 0;
  size_t columnCount_ = 0;
  size_t maskStart_ = 0;
  size_t varCount_ = 0;
  size_t tableStart_ = 0;   // first byte of the trailing tables (eod and offsets), end of data
  size_t jumpTableLength_ = 0;  // Jet 3 jump-table entries in the row
  size_t jumpCount_ = 0;        // those that mark a boundary the data passes
};

}  // namespace jet
