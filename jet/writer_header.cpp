#include "jet/writer_header.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "jet/writer_pages.h"

namespace jet::writer_detail {

namespace {
constexpr int kMaskedStart = 0x18;
constexpr int kMaskedLength = 128;  // Jet 4
constexpr uint8_t kHeaderKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr int kCodePage = 0x3C;
constexpr int kDatabaseKey = 0x3E;
constexpr int kPassword = 0x42;
constexpr int kPasswordLength = 40;
constexpr int kSortOrder = 0x6E;
constexpr int kCreationDate = 0x72;
constexpr uint16_t kGeneralSortOrder = 1033;
}  // namespace

void rc4(const uint8_t* key, int keyLength, uint8_t* data, int length) {
  uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % keyLength]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  for (int n = 0, i = 0, j = 0; n < length; ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    data[n] ^= s[(s[i] + s[j]) & 0xFF];
  }
}

void writeHeaderPage(uint8_t* page, uint16_t codePage, double creationDate) {
  std::memset(page, 0, kPageSize);
  page[1] = 0x01;
  std::memcpy(page + 4, "Standard Jet DB", 16);  // with its terminating zero
  page[0x14] = 1;                                // Jet 4
  put16(page + kCodePage, codePage);
  put32(page + kDatabaseKey, 0);                 // no key: pages are stored in the clear
  // No password: the stored field is the bare mask, the whole part of the creation date
  // repeated, so that unmasking yields all zeros.
  const auto mask = static_cast<uint32_t>(static_cast<int32_t>(std::floor(creationDate)));
  for (int i = 0; i < kPasswordLength; i += 4) put32(page + kPassword + i, mask);
  put32(page + kSortOrder, kGeneralSortOrder);
  std::memcpy(page + kCreationDate, &creationDate, 8);
  rc4(kHeaderKey, 4, page + kMaskedStart, kMaskedLength);
}

}  // namespace jet::writer_detail
