#include "jet/crypto/jet_page_encoding.h"

#include "jet/crypto/rc4.h"

namespace jet {

void JetPageEncoding::decode(uint32_t page, std::span<uint8_t> bytes) const {
  const uint32_t key = databaseKey_ ^ page;
  const uint8_t keyBytes[4] = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                               static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 24)};
  rc4Apply(keyBytes, bytes);
}

}  // namespace jet
