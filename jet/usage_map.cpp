#include "jet/usage_map.h"

#include "jet/format.h"

namespace jet {

UsageMapPages::UsageMapPages(const DatabaseFile& file, std::span<const uint8_t> map, uint32_t owner)
    : file_(&file), map_(map, Place{"usage map of table definition", owner}), bitmapPage_(file) {
  type_ = map_.u8(0, "map type");
  if (type_ == format::kUsageMapInline) {
    base_ = map_.u32(format::kInlineMapStartPageOffset, "start page");
    bitmap_ =
        map_.bytes(format::kInlineMapBitmapOffset,
                   map_.size() - std::min(map_.size(), format::kInlineMapBitmapOffset), "bitmap");
  } else if (type_ != format::kUsageMapReference) {
    map_.fail("unknown map type " + hex(type_));
  }
}

bool UsageMapPages::loadNextBitmapPage() {
  const size_t entryLength = 4;
  const size_t bitmapLength = file_->pageSize() - format::kReferenceMapPageHeaderLength;
  const uint64_t bitsPerBitmap = uint64_t{bitmapLength} * 8;
  while (format::kReferenceMapListOffset + (nextListEntry_ + 1) * entryLength <= map_.size()) {
    const size_t index = nextListEntry_++;
    // Entry i covers the pages from i * bitsPerBitmap on; past the end of the file no entry
    // can name a page of it, so the walk ends there instead of reading what they claim.
    const uint64_t base = uint64_t{index} * bitsPerBitmap;
    if (base >= file_->pageCount()) return false;
    const uint32_t page =
        map_.u32(format::kReferenceMapListOffset + index * entryLength, "bitmap page");
    if (page == 0) continue;
    file_->checkPageNumber(page, map_.place(), "bitmap page");
    const ByteCursor cursor = bitmapPage_.load(page);
    const uint8_t type = cursor.u8(format::kPageTypeOffset, "page type");
    if (type != format::kPageUsageMap) {
      map_.fail("bitmap page " + std::to_string(page) + " has type " + hex(type));
    }
    bitmap_ = cursor.bytes(format::kReferenceMapPageHeaderLength, bitmapLength, "bitmap");
    base_ = base;
    bit_ = 0;
    return true;
  }
  return false;
}

bool UsageMapPages::next(uint32_t& page) {
  while (true) {
    const size_t bits = bitmap_.size() * 8;
    while (bit_ < bits) {
      const uint8_t byte = bitmap_[bit_ / 8];
      if ((byte >> (bit_ % 8)) == 0) {  // no more set bits in this byte
        bit_ = (bit_ / 8 + 1) * 8;
        continue;
      }
      const size_t bit = bit_++;
      if ((byte >> (bit % 8)) & 1) {
        const uint64_t number = base_ + bit;
        if (number >= file_->pageCount()) {
          map_.fail("marks page " + std::to_string(number) + " beyond the end of the file (" +
                    std::to_string(file_->pageCount()) + " pages)");
        }
        page = static_cast<uint32_t>(number);
        return true;
      }
    }
    if (type_ != format::kUsageMapReference || !loadNextBitmapPage()) return false;
  }
}

}  // namespace jet
