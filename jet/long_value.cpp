#include "jet/long_value.h"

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
    throwCorrupt(
        from, "long value claims " + std::to_string(length) + " bytes, more than the file holds");
  }

  // A chain that does not loop names each row of the file at most once, and a page/row
  // pointer can name 256 rows of a page: no sound chain is longer than that.
  const uint64_t mostPieces = uint64_t{file_->pageCount()} * (format::kPointerRowMask + 1);
  uint64_t pieces = 0;
  // Loops are found in constant memory (Brent's method): each pointer is compared with one
  // remembered pointer, which moves on to the current one whenever the count since it was
  // remembered reaches the next power of two. A loop is seen within twice its length.
  uint32_t remembered = pointer;
  uint64_t sinceRemembered = 0;
  uint64_t nextRemembering = 1;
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
    if (next == remembered) {
      throwCorrupt(from, "long value chain loops back to page " +
                             std::to_string(pointerPage(next)) + ", row " +
                             std::to_string(pointerRow(next)));
    }
    if (++pieces >= mostPieces) {
      throwCorrupt(from, "long value chain goes on for more pieces than the file can hold");
    }
    if (++sinceRemembered == nextRemembering) {
      remembered = next;
      sinceRemembered = 0;
      nextRemembering *= 2;
    }
    pointer = next;
  }
}

}  // namespace jet
