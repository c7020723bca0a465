#pragma once
// A data page: its owner and the rows packed from its end, located and checked.

#include <cstdint>

#include "jet/byte_cursor.h"
#include "jet/database_file.h"

namespace jet {

struct RowSlot {
  size_t start = 0;  // offset of the row's first byte in the page
  size_t end = 0;    // one past its last byte
  bool deleted = false;
  bool overflow = false;  // the row holds only a pointer to the real row elsewhere
};

class DataPage {
 public:
  // page must stay loaded while the DataPage is used. Checks the row count.
  DataPage(const ByteCursor& page, const DatabaseFile& file);

  bool isData() const { return type_ == format::kPageData; }
  // The TDEF page of the table whose rows these are ("LVAL" on long-value pages).
  uint32_t owner() const { return owner_; }
  uint16_t rowCount() const { return rowCount_; }
  // Whether the row is marked deleted; index must be below rowCount().
  bool isDeleted(uint32_t index) const {
    return (page_.u16(offsetsStart_ + size_t{index} * 2, "row offset") & format::kRowDeleted) != 0;
  }
  // Raises Corrupt if index is not a row of the page or its bytes lie outside.
  RowSlot row(uint32_t index) const;
  const ByteCursor& bytes() const { return page_; }
  // A cursor over the row's bytes whose failures name the page and row.
  ByteCursor rowBytes(const RowSlot& slot, uint32_t index) const;

 private:
  ByteCursor page_;
  uint8_t type_ = 0;
  uint32_t owner_ = 0;
  uint16_t rowCount_ = 0;
  size_t offsetsStart_ = 0;
};

// Splits a page/row pointer.
inline uint32_t pointerPage(uint32_t pointer) { return pointer >> format::kPointerPageShift; }
inline uint32_t pointerRow(uint32_t pointer) { return pointer & format::kPointerRowMask; }

}  // namespace jet
