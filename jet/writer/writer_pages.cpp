#include "jet/writer/writer_pages.h"

#include <cstring>

#include "jet/writer/writer.h"

namespace jet::writer_detail {

uint32_t PageFile::allocate() {
  // Page numbers are 24 bits wide in page/row pointers.
  if (pageCount() >= format::kMaxPointerPage)
    throw WriteError("the database would exceed the largest file Jet 4 allows");
  bytes_.resize(bytes_.size() + kPageSize, 0);
  return pageCount() - 1;
}

DataPageWriter::DataPageWriter(PageFile& file, uint32_t owner)
    : file_(file), number_(file.allocate()) {
  uint8_t* p = file_.page(number_);
  p[format::kPageTypeOffset] = format::kPageData;
  p[format::kPageMarkerOffset] = format::kPageMarker;
  put16(p + format::kFreeSpaceOffset, static_cast<uint32_t>(kPageSize - kDataPageHeader));
  put32(p + format::kDataPageOwnerOffset, owner);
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
  put16(p + format::kJet4DataPage.rowCount, rows_);
  put16(p + format::kFreeSpaceOffset, static_cast<uint32_t>(top_ - kDataPageHeader - 2 * rows_));
  return rows_ - 1;
}

uint8_t* rowData(PageFile& file, uint32_t pointer) {
  uint8_t* p = file.page(pointer >> format::kPointerPageShift);
  const uint8_t* slot = p + kDataPageHeader + 2 * (pointer & format::kPointerRowMask);
  const uint32_t offset = slot[0] | slot[1] << 8;
  return p + (offset & format::kRowOffsetMask);
}

}  // namespace jet::writer_detail
