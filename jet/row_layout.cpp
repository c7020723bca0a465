#include "jet/row_layout.h"

#include <algorithm>

#include "jet/format.h"

namespace jet {

void RowLayout::maskDoesNotFit() const {
  fail("null mask for " + std::to_string(columnCount_) + " columns does not fit the row of " +
       std::to_string(size_) + " bytes");
}

void RowLayout::readVariableTable() {
  const ByteCursor row = cursor();
  jumpCount_ = 0;
  jumpTableLength_ = 0;
  // The trailing tables, from the mask backwards: var count, (Jet 3) jump table, offsets.
  if (jet3_) {
    if (maskStart_ < countSize_ + 1) row.fail("no room for the variable column count");
    varCount_ = row.u8(maskStart_ - 1, "variable column count");
    const size_t jumps = (row.size() - 1) / format::kJumpTableStride;
    const size_t trailing = 1 + jumps + varCount_ + 1;
    if (countSize_ + trailing > maskStart_) {
      row.fail(std::to_string(varCount_) + " variable columns do not fit the row");
    }
    tableStart_ = maskStart_ - trailing;
    jumpTableLength_ = jumps;
    // Entries past the data's last 256-byte boundary are placeholders.
    jumpCount_ = std::min(jumps, tableStart_ / format::kJumpTableStride);
  } else {
    if (maskStart_ < countSize_ + 2) row.fail("no room for the variable column count");
    varCount_ = row.u16(maskStart_ - 2, "variable column count");
    const size_t trailing = 2 + 2 * (varCount_ + 1);
    if (countSize_ + trailing > maskStart_) {
      row.fail(std::to_string(varCount_) + " variable columns do not fit the row");
    }
    tableStart_ = maskStart_ - trailing;
  }
}

size_t RowLayout::varOffset(size_t index) const {
  const ByteCursor row = cursor();
  if (!jet3_) return row.u16(maskStart_ - 4 - 2 * index, "variable offset");
  size_t offset = row.u8(maskStart_ - 2 - jumpTableLength_ - index, "variable offset");
  // Each jump entry names the first column whose offset lies past its 256-byte boundary.
  for (size_t k = 0; k < jumpCount_; ++k) {
    if (row.u8(maskStart_ - 2 - k, "jump table") <= index) offset += format::kJumpTableStride;
  }
  return offset;
}

void RowLayout::fixedOutside(const ColumnDef& column, size_t start, size_t size) const {
  fail("column '" + column.column.name + "' at " + hex(start) + " (" + std::to_string(size) +
       " bytes) lies outside the row's fixed data");
}

bool RowLayout::varBytes(const ColumnDef& column, std::span<const uint8_t>& out) const {
  if (column.varIndex >= varCount_) return false;
  const size_t start = varOffset(column.varIndex);
  const size_t end = varOffset(column.varIndex + size_t{1});
  if (start < countSize_ || start > end || end > tableStart_) {
    fail("column '" + column.column.name + "' spans " + hex(start) + ".." + hex(end) +
         ", outside the row's data");
  }
  out = std::span<const uint8_t>(data_ + start, end - start);
  return true;
}

}  // namespace jet
