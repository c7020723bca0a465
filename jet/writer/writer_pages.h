#pragma once
// The pages of a file being written, and the filling of data pages with rows.

#include <cstdint>
#include <span>
#include <vector>

#include "jet/format.h"

namespace jet::writer_detail {

constexpr size_t kPageSize = format::kJet4PageSize;
constexpr size_t kDataPageHeader = format::kJet4DataPage.rowOffsets;
constexpr size_t kMaxRowsPerPage =
    format::kPointerRowMask;  // a row number is one byte of a pointer
// Longest row that fits on an empty data page with its offset slot.
constexpr size_t kMaxRowLength = kPageSize - kDataPageHeader - 2;

inline void put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* at, uint32_t v) {
  put16(at, v);
  put16(at + 2, v >> 16);
}
inline void append16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void append32(std::vector<uint8_t>& out, uint32_t v) {
  append16(out, v);
  append16(out, v >> 16);
}

// The whole file as an array of pages, grown one page at a time.
class PageFile {
 public:
  // Appends a zeroed page and returns its number.
  uint32_t allocate();
  uint8_t* page(uint32_t number) { return bytes_.data() + number * kPageSize; }
  uint32_t pageCount() const { return static_cast<uint32_t>(bytes_.size() / kPageSize); }
  std::vector<uint8_t>& bytes() { return bytes_; }

  // Set once the file is complete: nothing may be added afterwards.
  bool sealed = false;
  // See Writer::storeEqualLongValuesOnce().
  bool shareEqualLongValues = false;

 private:
  std::vector<uint8_t> bytes_;
};

// The bytes of the row a page/row pointer names, already on a data page, for patching a pointer
// written before its target. Valid until the next page is allocated.
uint8_t* rowData(PageFile& file, uint32_t pointer);

// A data page (type 0x01) whose rows are packed from its end towards its header.
class DataPageWriter {
 public:
  // Allocates a new page in file; owner is the TDEF field (a table's TDEF page, "LVAL", or 0).
  DataPageWriter(PageFile& file, uint32_t owner);

  uint32_t number() const { return number_; }
  uint32_t rowCount() const { return rows_; }
  // Bytes a further row may have, after its offset slot is taken (0 if the page is full).
  size_t room() const;
  // Adds a row of at most room() bytes and returns its row number.
  uint32_t addRow(std::span<const uint8_t> row);

 private:
  PageFile& file_;
  uint32_t number_;
  uint32_t rows_ = 0;
  size_t top_ = kPageSize;  // start of the lowest row
};

}  // namespace jet::writer_detail
