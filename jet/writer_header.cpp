#include "jet/writer_header.h"

#include <cmath>
#include <cstring>
#include <span>

#include "jet/format.h"
#include "jet/rc4.h"
#include "jet/writer_pages.h"

namespace jet::writer_detail {

void writeHeaderPage(uint8_t* page, uint16_t codePage, double creationDate) {
  std::memset(page, 0, kPageSize);
  page[format::kPageTypeOffset] = format::kPageHeader;
  page[format::kPageMarkerOffset] = format::kPageMarker;
  static_assert(sizeof format::kJetSignature <= format::kSignatureLength);
  std::memcpy(page + format::kSignatureOffset, format::kJetSignature, sizeof format::kJetSignature);
  page[format::kVersionOffset] = format::kVersionJet4;
  put16(page + format::kCodePageOffset, codePage);
  put32(page + format::kDatabaseKeyOffset, 0);  // no key: pages are stored in the clear
  // No password: the stored field is the bare mask, the whole part of the creation date
  // repeated, so that unmasking yields all zeros.
  const auto mask = static_cast<uint32_t>(static_cast<int32_t>(std::floor(creationDate)));
  for (size_t i = 0; i < format::kJet4PasswordLength; i += 4) {
    put32(page + format::kPasswordOffset + i, mask);
  }
  put32(page + format::kJet4SortOrderOffset, format::kSortOrderGeneral);
  std::memcpy(page + format::kJet4CreationDateOffset, &creationDate, sizeof creationDate);
  rc4Apply(format::kHeaderRc4Key,
           std::span<uint8_t>(page + format::kMaskedRunOffset, format::kJet4MaskedRunLength));
}

}  // namespace jet::writer_detail
