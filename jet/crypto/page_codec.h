#pragma once
// How the pages of a file are stored: in the clear, encoded with Jet's database key, or
// encrypted with a password (Access 2007 and later). The reader asks for page n and gets
// its plain bytes; a codec does the turning.

#include <cstdint>
#include <span>

namespace jet {

class PageCodec {
 public:
  virtual ~PageCodec() = default;
  // Turns page n (never 0, which no scheme encodes) as stored into its plain bytes, in place.
  // Must be callable from several scans at once.
  virtual void decode(uint32_t page, std::span<uint8_t> bytes) const = 0;
};

}  // namespace jet
