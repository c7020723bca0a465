#pragma once
// Usage maps: the rows that say which pages belong to a table (or to a long-value column).
// A map whose pages lie within 512 of each other is written inline (type 0); a larger one as
// a reference map (type 1) that lists bitmap pages of type 0x05.

#include <cstdint>
#include <optional>
#include <vector>

#include "jet/writer/writer_pages.h"

namespace jet::writer_detail {

class UsageMapWriter {
 public:
  // Allocates the first page for map rows: call it right after the header page, so the maps
  // start on page 1 as in files Access writes.
  explicit UsageMapWriter(PageFile& file);

  // Writes a map of the given pages (any order) and returns the page/row pointer to it.
  uint32_t write(const std::vector<uint32_t>& pages);

 private:
  uint32_t addRow(const std::vector<uint8_t>& row);

  PageFile& file_;
  std::optional<DataPageWriter> current_;
};

}  // namespace jet::writer_detail
