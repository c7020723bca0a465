#include "jet/data_page.h"

namespace jet {

DataPage::DataPage(const ByteCursor& page, const DatabaseFile& file) : page_(page) {
  const auto& layout = file.dataPageLayout();
  type_ = page_.u8(format::kPageTypeOffset, "page type");
  if (type_ != format::kPageData) return;
  owner_ = page_.u32(format::kDataPageOwnerOffset, "owner");
  rowCount_ = page_.u16(layout.rowCount, "row count");
  offsetsStart_ = layout.rowOffsets;
  offsetsEnd_ = offsetsStart_ + size_t{rowCount_} * 2;
  if (offsetsEnd_ > page_.size()) {
    page_.fail("row count " + std::to_string(rowCount_) + " does not fit in the page");
  }
}

void DataPage::noSuchRow(uint32_t index) const {
  page_.fail("row " + std::to_string(index) + " does not exist (the page holds " +
             std::to_string(rowCount_) + " rows)");
}

void DataPage::misplacedRow(uint32_t index, const RowSlot& slot) const {
  if (slot.start < offsetsEnd_ || slot.start >= page_.size()) {
    page_.fail("row " + std::to_string(index) + " offset " + hex(slot.start) + " outside page");
  }
  page_.fail("row " + std::to_string(index) + " at " + hex(slot.start) + " ends at " +
             hex(slot.end) + ", outside its place");
}

}  // namespace jet
