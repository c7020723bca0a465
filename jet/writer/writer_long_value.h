#pragma once
// Long values (Memo, OLE) of one column: short ones inside the row, longer ones on LVAL pages,
// as one LVAL row or as a chain of LVAL rows.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "jet/writer/writer_pages.h"

namespace jet::writer_detail {

// Values up to this many bytes stay in the row, as Access keeps short memos.
constexpr size_t kInlineLongValue = 64;

class LongValueStore {
 public:
  explicit LongValueStore(PageFile& file) : file_(file) {}

  // Appends the 12-byte in-row header, followed by the data itself when it stays inline.
  void append(std::vector<uint8_t>& row, std::span<const uint8_t> data);

  // The LVAL pages written so far, for the column's usage map.
  const std::vector<uint32_t>& pages() const { return pages_; }

 private:
  // The 12-byte header of a value too long for the row, after writing it to LVAL pages.
  void storeOnPages(std::vector<uint8_t>& row, std::span<const uint8_t> data);
  // The page that takes the next LVAL row of at least `wanted` bytes (or the most a fresh page holds).
  DataPageWriter& pageWithRoom(size_t wanted);

  PageFile& file_;
  std::optional<DataPageWriter> current_;
  std::vector<uint32_t> pages_;
  // The last value stored on LVAL pages and its in-row header, while equal values are shared.
  std::vector<uint8_t> previous_;
  std::vector<uint8_t> previousHeader_;
};

}  // namespace jet::writer_detail
