#include "jet/long_value.h"

#include <unordered_set>

#include "jet/data_page.h"
#include "jet/format.h"

namespace jet {

void LongValueReader::read(std::span<const uint8_t> field, const Place& from, Bytes& out) {
  out.clear();
  if (field.empty()) return;  // a zero-length value
  const ByteCursor header(field, from);
  const uint32_t lengthWord = header.u32(0, "long value header");
  header.check(0, format::kLongValueHeaderLength, "long value header");
  const uint32_t kind = lengthWord & ~format::kLongValueLengthMask;
  const size_t length = lengthWord & format::kLongValueLengthMask;
  uint32_t pointer = header.u32(format::kLongValuePointerOffset, "long value pointer");

  if (kind == format::kLongValueInline) {
    const auto data = header.bytes(format::kLongValueHeaderLength, length, "inline long value");
    out.assign(data.begin(), data.end());
    return;
  }
  if (kind != format::kLongValueSingleRow && kind != 0) {
    throwCorrupt(from, "unknown long value kind " + hex(kind));
  }
  // Nothing stored can be longer than the file itself.
  if (length > uint64_t{file_->pageCount()} * file_->pageSize()) {
    throwCorrupt(from, "long value claims " + std::to_string(length) +
                           " bytes, more than the file holds");
  }

  std::unordered_set<uint32_t> seen;
  while (true) {
    const uint32_t page = pointerPage(pointer);
    const uint32_t row = pointerRow(pointer);
    file_->checkPageNumber(page, from, "long value page");
    const DataPage data(page_.load(page), *file_);
    if (!data.isData()) {
      throwCorrupt(from, "long value page " + std::to_string(page) + " is not a data page");
    }
    const RowSlot slot = data.row(row);
    const ByteCursor piece = data.rowBytes(slot, row);
    if (kind == format::kLongValueSingleRow) {
      const auto bytes = piece.bytes(0, length, "long value");
      out.assign(bytes.begin(), bytes.end());
      return;
    }
    if (!seen.insert(pointer).second) {
      throwCorrupt(from, "long value chain loops back to page " + std::to_string(page) +
                             ", row " + std::to_string(row));
    }
    const uint32_t next = piece.u32(0, "next long value piece");
    const size_t available = piece.size() - format::kLongValueChainHeaderLength;
    const size_t take = std::min(available, length - out.size());
    const auto bytes = piece.bytes(format::kLongValueChainHeaderLength, take, "long value piece");
    out.insert(out.end(), bytes.begin(), bytes.end());
    if (out.size() == length) return;
    if (next == 0) {
      throwCorrupt(from, "long value chain ends after " + std::to_string(out.size()) + " of " +
                             std::to_string(length) + " bytes");
    }
    pointer = next;
  }
}

}  // namespace jet
