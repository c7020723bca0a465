#include "jet/writer/writer_header.h"

#include <cmath>
#include <cstring>
#include <span>

#include "jet/format.h"
#include "jet/crypto/rc4.h"
#include "jet/writer/writer_pages.h"

namespace jet::writer_detail {

static uint8_t versionOf(FileFormat format) {
  switch (format) {
    case FileFormat::Jet4: return format::kVersionJet4;
    case FileFormat::Ace12: return format::kVersionAce12;
    case FileFormat::Ace16: return format::kVersionAce16;
    case FileFormat::Ace17: return format::kVersionAce17;
  }
  return format::kVersionJet4;
}

void writeHeaderPage(uint8_t* page, FileFormat fileFormat, uint16_t codePage, double creationDate) {
  std::memset(page, 0, kPageSize);
  page[format::kPageTypeOffset] = format::kPageHeader;
  page[format::kPageMarkerOffset] = format::kPageMarker;
  // An ACE file keeps Jet 4's fields; its encryption header (0x299) stays zero.
  const char* signature =
      fileFormat == FileFormat::Jet4 ? format::kJetSignature : format::kAceSignature;
  static_assert(sizeof format::kJetSignature <= format::kSignatureLength);
  static_assert(sizeof format::kAceSignature <= format::kSignatureLength);
  std::memcpy(page + format::kSignatureOffset, signature, sizeof format::kJetSignature);
  page[format::kVersionOffset] = versionOf(fileFormat);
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
