#pragma once
// The pages one read of a file used, each kept as a hash of its bytes (8 bytes a page, never
// a copy). Read again after the read, they tell whether what was used is still what the file
// holds: a read that met a writer at work used pages of two versions, and at least one of
// them then holds other bytes, unless the writer put back exactly the bytes that were used.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "jet/file/byte_source.h"

namespace jet {

class PageWatch {
 public:
  explicit PageWatch(std::shared_ptr<const ByteSource> source) : source_(std::move(source)) {}

  // Records pages first, first + 1, ... as read from the source (stored bytes, before any
  // decoding), all of the one file's page size. A page seen before with other bytes breaks
  // the watch.
  void record(uint32_t first, std::span<const uint8_t> pages, size_t pageSize);
  // Whether every recorded page was always seen with the same bytes and still holds them now.
  // A source that has become too short for them has changed. Throws jet::Error when the
  // system cannot read the source at all.
  bool unchanged() const;

 private:
  std::shared_ptr<const ByteSource> source_;
  size_t pageSize_ = 0;
  std::vector<uint64_t> hashes_;  // by page number, up to the last page read; 0: not read
  bool broken_ = false;
};

// A 64-bit hash of a page's bytes; never PageWatch's mark of an unread page. Exposed for its
// test.
uint64_t pageHash(std::span<const uint8_t> bytes);

}  // namespace jet
