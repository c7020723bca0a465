#include "jet/writer/writer_long_value.h"

#include <algorithm>

#include "jet/writer/writer.h"

namespace jet::writer_detail {

namespace {
constexpr size_t kChainLink = format::kLongValueChainHeaderLength;  // the next piece's pointer
// Start a fresh page rather than leave a sliver of a piece behind.
constexpr size_t kSmallestPiece = 64;
}  // namespace

DataPageWriter& LongValueStore::pageWithRoom(size_t wanted) {
  if (!current_ || current_->room() < std::min(wanted, kMaxRowLength)) {
    current_.emplace(file_, format::kLongValuePageOwner);
    pages_.push_back(current_->number());
  }
  return *current_;
}

void LongValueStore::append(std::vector<uint8_t>& row, std::span<const uint8_t> data) {
  if (data.size() > format::kLongValueLengthMask)
    throw WriteError("a long value of 1 GiB or more does not fit Jet 4");
  const auto length = static_cast<uint32_t>(data.size());
  if (data.size() <= kInlineLongValue) {
    append32(row, length | format::kLongValueInline);
    append32(row, 0);
    append32(row, 0);
    row.insert(row.end(), data.begin(), data.end());
    return;
  }
  if (file_.shareEqualLongValues && !previousHeader_.empty() &&
      std::equal(data.begin(), data.end(), previous_.begin(), previous_.end())) {
    row.insert(row.end(), previousHeader_.begin(), previousHeader_.end());
    return;
  }
  const size_t headerAt = row.size();
  storeOnPages(row, data);
  if (file_.shareEqualLongValues) {
    previous_.assign(data.begin(), data.end());
    previousHeader_.assign(row.begin() + static_cast<std::ptrdiff_t>(headerAt), row.end());
  }
}

void LongValueStore::storeOnPages(std::vector<uint8_t>& row, std::span<const uint8_t> data) {
  const auto length = static_cast<uint32_t>(data.size());
  if (data.size() <= kMaxRowLength) {
    DataPageWriter& page = pageWithRoom(data.size());
    const uint32_t at = page.addRow(data);
    append32(row, length | format::kLongValueSingleRow);
    append32(row, format::pageRowPointer(page.number(), at));
    append32(row, 0);
    return;
  }
  // A chain: each piece holds the pointer to the next (0 ends it), then its part of the data.
  uint32_t previous = 0;  // pointer to the piece written last
  uint32_t first = 0;
  std::vector<uint8_t> piece;
  for (size_t done = 0; done < data.size();) {
    DataPageWriter& page = pageWithRoom(std::max(kSmallestPiece, data.size() - done + kChainLink));
    const size_t take = std::min(data.size() - done, page.room() - kChainLink);
    piece.assign(kChainLink, 0);
    piece.insert(piece.end(), data.begin() + done, data.begin() + done + take);
    const uint32_t at = page.addRow(piece);
    const uint32_t pointer = format::pageRowPointer(page.number(), at);
    if (previous != 0) {
      put32(rowData(file_, previous), pointer);
    } else {
      first = pointer;
    }
    previous = pointer;
    done += take;
  }
  append32(row, length);
  append32(row, first);
  append32(row, 0);
}

}  // namespace jet::writer_detail
