#pragma once
// The pages a usage map marks as belonging to a table, in ascending order, read lazily:
// at most one bitmap page is held at a time.

#include <cstdint>
#include <span>

#include "jet/database_file.h"

namespace jet {

class UsageMapPages {
 public:
  // map: the usage-map row (type byte first); it must outlive this object.
  // owner names the table in messages.
  UsageMapPages(const DatabaseFile& file, std::span<const uint8_t> map, uint32_t owner);

  // The next page in the map; false when there is none. Raises Corrupt for a map that names
  // a page outside the file or a bitmap page that is not one.
  bool next(uint32_t& page);

 private:
  bool loadNextBitmapPage();

  const DatabaseFile* file_;
  ByteCursor map_;
  uint8_t type_ = 0;
  PageBuffer bitmapPage_;
  std::span<const uint8_t> bitmap_;  // the bitmap being walked
  uint64_t base_ = 0;                // page number of the bitmap's first bit
  size_t bit_ = 0;                   // next bit to look at
  size_t nextListEntry_ = 0;         // reference maps: next entry in the list of bitmap pages
};

}  // namespace jet
