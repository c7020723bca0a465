#include "jet/file/page_watch.h"

#include <algorithm>
#include <cstring>

#include "jet/error.h"

namespace jet {

namespace {

constexpr uint64_t kUnread = 0;
constexpr uint64_t kOdd = 0x9E3779B97F4A7C15;  // any odd number: multiplying by it is a bijection
// Pages read back at a time when checking: large reads, little memory.
constexpr size_t kCheckBytes = size_t{1} << 18;

uint64_t mix(uint64_t x) {
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9;
  x ^= x >> 29;
  return x;
}

}  // namespace

// Four independent lanes, so that the multiplications overlap. Each step of a lane maps its
// state one to one, so that any one word that differs changes the hash for certain; words
// that differ in several places collide only by chance.
uint64_t pageHash(std::span<const uint8_t> bytes) {
  uint64_t lanes[4] = {1, 2, 3, 4};
  size_t at = 0;
  for (; at + 32 <= bytes.size(); at += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
      lanes[lane] = (lanes[lane] ^ word) * kOdd;
    }
  }
  for (; at < bytes.size(); ++at) lanes[0] = (lanes[0] ^ bytes[at]) * kOdd;
  uint64_t hash = bytes.size();
  for (const uint64_t lane : lanes) hash = (hash ^ mix(lane)) * kOdd;
  return hash == kUnread ? 1 : hash;
}

void PageWatch::record(uint32_t first, std::span<const uint8_t> pages, size_t pageSize) {
  pageSize_ = pageSize;
  const size_t end = first + pages.size() / pageSize;
  if (hashes_.size() < end) hashes_.resize(end, kUnread);
  for (size_t at = 0; at + pageSize <= pages.size(); at += pageSize) {
    const uint64_t hash = pageHash(pages.subspan(at, pageSize));
    uint64_t& kept = hashes_[first + at / pageSize];
    if (kept != kUnread && kept != hash) broken_ = true;
    kept = hash;
  }
}

bool PageWatch::unchanged() const {
  if (broken_) return false;
  if (hashes_.empty()) return true;
  std::vector<uint8_t> buffer(std::max(kCheckBytes, pageSize_));
  const size_t perRead = buffer.size() / pageSize_;
  for (size_t page = 0; page < hashes_.size();) {
    if (hashes_[page] == kUnread) {
      ++page;
      continue;
    }
    size_t count = 1;  // a run of read pages, checked in one read of the source
    while (count < perRead && page + count < hashes_.size() && hashes_[page + count] != kUnread)
      ++count;
    try {
      source_->readAt(uint64_t{page} * pageSize_, buffer.data(), count * pageSize_);
    } catch (const Error& failure) {
      if (failure.code() == ErrorCode::Corrupt) return false;  // the source came up short
      throw;
    }
    for (size_t i = 0; i < count; ++i) {
      const std::span<const uint8_t> bytes(buffer.data() + i * pageSize_, pageSize_);
      if (pageHash(bytes) != hashes_[page + i]) return false;
    }
    page += count;
  }
  return true;
}

}  // namespace jet
