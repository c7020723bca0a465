#include "jet/writer/writer_usage_map.h"

#include <algorithm>

namespace jet::writer_detail {

namespace {
constexpr size_t kInlineBitmapBytes = format::kJet4InlineMapBitmapLength;
constexpr uint32_t kInlinePages = kInlineBitmapBytes * 8;
constexpr uint32_t kPagesPerBitmapPage = (kPageSize - format::kReferenceMapPageHeaderLength) * 8;
}  // namespace

UsageMapWriter::UsageMapWriter(PageFile& file) : file_(file) { current_.emplace(file_, 0); }

uint32_t UsageMapWriter::addRow(const std::vector<uint8_t>& row) {
  if (current_->room() < row.size()) current_.emplace(file_, 0);
  return format::pageRowPointer(current_->number(), current_->addRow(row));
}

uint32_t UsageMapWriter::write(const std::vector<uint32_t>& pages) {
  std::vector<uint8_t> row;
  const uint32_t first = pages.empty() ? 0 : *std::min_element(pages.begin(), pages.end());
  const uint32_t last = pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end());
  if (last - first < kInlinePages) {
    row.assign(format::kInlineMapBitmapOffset + kInlineBitmapBytes, 0);
    row[0] = format::kUsageMapInline;
    put32(row.data() + format::kInlineMapStartPageOffset, first);
    for (uint32_t p : pages) {
      row[format::kInlineMapBitmapOffset + (p - first) / 8] |=
          static_cast<uint8_t>(1u << ((p - first) % 8));
    }
    return addRow(row);
  }
  // Reference map: entry k names the bitmap page for pages k*kPagesPerBitmapPage onwards.
  const uint32_t entries = last / kPagesPerBitmapPage + 1;
  std::vector<uint32_t> bitmapPages(entries, 0);
  for (uint32_t p : pages) {
    uint32_t& bitmap = bitmapPages[p / kPagesPerBitmapPage];
    if (bitmap == 0) {
      bitmap = file_.allocate();
      uint8_t* header = file_.page(bitmap);
      header[format::kPageTypeOffset] = format::kPageUsageMap;
      header[format::kPageMarkerOffset] = format::kPageMarker;
    }
    const uint32_t bit = p % kPagesPerBitmapPage;
    file_.page(bitmap)[format::kReferenceMapPageHeaderLength + bit / 8] |=
        static_cast<uint8_t>(1u << (bit % 8));
  }
  row.assign(format::kReferenceMapListOffset + 4 * entries, 0);
  row[0] = format::kUsageMapReference;
  for (uint32_t k = 0; k < entries; ++k) {
    put32(row.data() + format::kReferenceMapListOffset + 4 * k, bitmapPages[k]);
  }
  return addRow(row);
}

}  // namespace jet::writer_detail
