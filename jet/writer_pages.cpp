#include "jet/writer_pages.h"

#include <cstring>

#include "jet/writer.h"

namespace jet::writer_detail {

uint32_t PageFile::allocate() {
  // Page numbers are 24 bits wide in page/row pointers.
  if (pageCount() >= (1u << 24) - 1) throw WriteError("the database would exceed the largest file Jet 4 allows");
  bytes_.resize(bytes_.size() + kPageSize, 0);
  return pageCount() - 1;
}

DataPageWriter::DataPageWriter(PageFile& file, uint32_t owner) : file_(file), number_(file.allocate()) {
  uint8_t* p = file_.page(number_);
  p[0] = 0x01;
  p[1] = 0x01;
  put16(p + 2, static_cast<uint32_t>(kPageSize - kDataPageHeader));
  put32(p + 4, owner);
}

size_t DataPageWriter::room() const {
  if (rows_ >= kMaxRowsPerPage) return 0;
  const size_t used = kDataPageHeader + 2 * (rows_ + 1);
  return top_ > used ? top_ - used : 0;
}

uint32_t DataPageWriter::addRow(std::span<const uint8_t> row) {
  if (row.size() > room()) throw WriteError("internal: row does not fit its page");
  uint8_t* p = file_.page(number_);
  top_ -= row.size();
  if (!row.empty()) std::memcpy(p + top_, row.data(), row.size());
  put16(p + kDataPageHeader + 2 * rows_, static_cast<uint32_t>(top_));
  ++rows_;
  put16(p + 12, rows_);
  put16(p + 2, static_cast<uint32_t>(top_ - kDataPageHeader - 2 * rows_));
  return rows_ - 1;
}

uint8_t* rowData(PageFile& file, uint32_t page, uint32_t row) {
  uint8_t* p = file.page(page);
  const uint32_t offset = p[kDataPageHeader + 2 * row] | (p[kDataPageHeader + 2 * row + 1] << 8);
  return p + (offset & 0x1FFF);
}

}  // namespace jet::writer_detail
