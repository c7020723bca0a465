#include "jet/data_page.h"

namespace jet {

DataPage::DataPage(const ByteCursor& page, const DatabaseFile& file) : page_(page) {
  const auto& layout = file.dataPageLayout();
  type_ = page_.u8(format::kPageTypeOffset, "page type");
  if (type_ != format::kPageData) return;
  owner_ = page_.u32(format::kDataPageOwnerOffset, "owner");
  rowCount_ = page_.u16(layout.rowCount, "row count");
  offsetsStart_ = layout.rowOffsets;
  const size_t offsetsEnd = offsetsStart_ + size_t{rowCount_} * 2;
  if (offsetsEnd > page_.size()) {
    page_.fail("row count " + std::to_string(rowCount_) + " does not fit in the page");
  }
}

RowSlot DataPage::row(uint32_t index) const {
  if (index >= rowCount_) {
    page_.fail("row " + std::to_string(index) + " does not exist (the page holds " +
               std::to_string(rowCount_) + " rows)");
  }
  const uint16_t raw = page_.u16(offsetsStart_ + size_t{index} * 2, "row offset");
  RowSlot slot;
  slot.deleted = (raw & format::kRowDeleted) != 0;
  slot.overflow = (raw & format::kRowOverflow) != 0;
  slot.start = raw & format::kRowOffsetMask;
  slot.end = index == 0
                 ? page_.size()
                 : page_.u16(offsetsStart_ + size_t{index - 1} * 2, "row offset") &
                       format::kRowOffsetMask;
  const size_t offsetsEnd = offsetsStart_ + size_t{rowCount_} * 2;
  if (slot.start < offsetsEnd || slot.start >= page_.size()) {
    page_.fail("row " + std::to_string(index) + " offset " + hex(slot.start) + " outside page");
  }
  if (slot.end < slot.start || slot.end > page_.size()) {
    page_.fail("row " + std::to_string(index) + " at " + hex(slot.start) + " ends at " +
               hex(slot.end) + ", outside its place");
  }
  return slot;
}

ByteCursor DataPage::rowBytes(const RowSlot& slot, uint32_t index) const {
  Place place = page_.place();
  place.row = static_cast<int32_t>(index);
  return ByteCursor(page_.bytes(slot.start, slot.end - slot.start, "row"), place);
}

}  // namespace jet
