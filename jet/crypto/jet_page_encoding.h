#pragma once
// Jet 3 / Jet 4 page encoding: with a database key in the header, every page but 0 is RC4
// with the key XOR the page number. No password is involved; the file reads without one.

#include <cstdint>

#include "jet/crypto/page_codec.h"

namespace jet {

class JetPageEncoding : public PageCodec {
 public:
  explicit JetPageEncoding(uint32_t databaseKey) : databaseKey_(databaseKey) {}
  void decode(uint32_t page, std::span<uint8_t> bytes) const override;

 private:
  uint32_t databaseKey_;
};

}  // namespace jet
