#pragma once
// A bounds-checked view over untrusted bytes (a page, a row, a table definition).
// Every read compares offset + size with the view's size; a failed read raises
// jet::Error(Corrupt) whose message names the place, e.g. "page 37: row offset 0x1f40 outside page".
// Kinds of places and the `what` of each read are literals, passed as plain pointers: a
// string_view argument costs every one of the reader's many call sites a copy on the stack.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "jet/error.h"

namespace jet {

// Where a view's bytes come from, for messages: a kind ("page", "table definition") and a
// number. Cheap to copy; the text is only built when something fails.
struct Place {
  const char* kind = "page";
  uint32_t number = 0;
  int32_t row = -1;      // set when the bytes are one row of the page
  bool numbered = true;  // false for a part the file holds only once

  // A part of which the file holds one, named by its kind alone ("encryption header").
  static Place single(const char* kind) { return Place{kind, 0, -1, false}; }
  std::string describe() const;
};

[[noreturn]] void throwCorrupt(const Place& place, const std::string& detail);
std::string hex(uint64_t value);

class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(std::span<const uint8_t> bytes, Place place) : bytes_(bytes), place_(place) {}

  size_t size() const { return bytes_.size(); }
  const Place& place() const { return place_; }
  const uint8_t* data() const { return bytes_.data(); }

  uint8_t u8(size_t offset, const char* what) const {
    check(offset, 1, what);
    return bytes_[offset];
  }
  uint16_t u16(size_t offset, const char* what) const {
    check(offset, 2, what);
    return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  uint32_t u32(size_t offset, const char* what) const {
    check(offset, 4, what);
    return load32(offset);
  }
  uint64_t u64(size_t offset, const char* what) const {
    check(offset, 8, what);
    return load32(offset) | (uint64_t{load32(offset + 4)} << 32);
  }
  std::span<const uint8_t> bytes(size_t offset, size_t length, const char* what) const {
    check(offset, length, what);
    return bytes_.subspan(offset, length);
  }
  // A cursor over a part of this one, reporting failures with the given place.
  ByteCursor sub(size_t offset, size_t length, const char* what, Place place) const {
    return ByteCursor(bytes(offset, length, what), place);
  }

  [[noreturn]] void fail(const std::string& detail) const { throwCorrupt(place_, detail); }

  void check(size_t offset, size_t length, const char* what) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) outside(offset, length, what);
  }

 private:
  uint32_t load32(size_t offset) const {
    return uint32_t{bytes_[offset]} | (uint32_t{bytes_[offset + 1]} << 8) |
           (uint32_t{bytes_[offset + 2]} << 16) | (uint32_t{bytes_[offset + 3]} << 24);
  }
  [[noreturn]] void outside(size_t offset, size_t length, const char* what) const;

  std::span<const uint8_t> bytes_;
  Place place_;
};

}  // namespace jet
