// The header page: versions, the masked run, the database key and the password rule.

#include "jet/header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "jet/error.h"
#include "jet/format.h"
#include "jet/rc4.h"
#include "jet/testing/damage_fixtures.h"
#include "jet/writer.h"

namespace jet {
namespace {

// Page 0 of a file with its masked run unmasked, so a test can change fields in it.
std::vector<uint8_t> plainHeader(std::vector<uint8_t> bytes) {
  const bool jet3 = bytes[format::kVersionOffset] == format::kVersionJet3;
  bytes.resize(jet3 ? format::kJet3PageSize : format::kJet4PageSize);
  rc4Apply(format::kHeaderRc4Key,
           std::span<uint8_t>(bytes.data() + format::kMaskedRunOffset,
                              jet3 ? format::kJet3MaskedRunLength : format::kJet4MaskedRunLength));
  return bytes;
}

std::vector<uint8_t> jet4File() {
  Writer writer;
  writer.addTable("t", {{"n", DataType::Long}}).addRow({Value{int64_t{1}}});
  return writer.bytes();
}

Header masked(std::vector<uint8_t> plain) {
  const bool jet3 = plain[format::kVersionOffset] == format::kVersionJet3;
  rc4Apply(format::kHeaderRc4Key,
           std::span<uint8_t>(plain.data() + format::kMaskedRunOffset,
                              jet3 ? format::kJet3MaskedRunLength : format::kJet4MaskedRunLength));
  return readHeader(plain, "test.mdb");
}

TEST(HeaderTest, VersionsCodePageAndKey) {
  const Header jet3 = masked(plainHeader(testing::encodedWithKey(testing::jet3File(), 0xA7E0C0FE)));
  EXPECT_EQ(jet3.version, Version::Jet3);
  EXPECT_EQ(jet3.pageSize, 2048u);
  EXPECT_EQ(jet3.codePage, 1252u);
  EXPECT_EQ(jet3.databaseKey, 0xA7E0C0FEu);
  EXPECT_FALSE(jet3.hasPassword());
  const Header jet4 = masked(plainHeader(jet4File()));
  EXPECT_EQ(jet4.version, Version::Jet4);
  EXPECT_EQ(jet4.pageSize, 4096u);
  EXPECT_EQ(jet4.databaseKey, 0u);
  EXPECT_FALSE(jet4.hasPassword());
}

// Jet 4 stores the password XORed with the whole part of the creation date (0x72), as a
// 32-bit number repeated: an unset password reads back as the mask itself.
TEST(HeaderTest, Jet4PasswordIsMaskedWithTheCreationDate) {
  std::vector<uint8_t> plain = plainHeader(jet4File());
  // A date whose whole part is 44568 = 0xAE18: the empty password is 18 AE 00 00 repeated.
  const double date = 44568.75;
  std::memcpy(&plain[format::kJet4CreationDateOffset], &date, sizeof date);
  const uint8_t mask[4] = {0x18, 0xAE, 0x00, 0x00};
  for (size_t i = 0; i < format::kJet4PasswordLength; ++i) plain[format::kPasswordOffset + i] = mask[i % 4];
  EXPECT_FALSE(masked(plain).hasPassword());
  std::vector<uint8_t> oneLetter = plain;
  oneLetter[format::kPasswordOffset + 38] ^= 'x';  // the twentieth character
  EXPECT_TRUE(masked(oneLetter).hasPassword());
  // A date that gives no mask leaves the password unreadable: it counts as set.
  std::vector<uint8_t> badDate = plain;
  for (size_t i = 0; i < 8; ++i) badDate[format::kJet4CreationDateOffset + i] = 0xFF;  // NaN
  EXPECT_TRUE(masked(badDate).hasPassword());
}

TEST(HeaderTest, Jet3PasswordIsPlain) {
  std::vector<uint8_t> plain = plainHeader(testing::jet3File());
  EXPECT_FALSE(masked(plain).hasPassword());
  plain[format::kPasswordOffset + 19] = 'p';
  EXPECT_TRUE(masked(plain).hasPassword());
}

TEST(HeaderTest, AceSignatureIsAccess2007OrLater) {
  std::vector<uint8_t> bytes = jet4File();
  std::memcpy(&bytes[format::kSignatureOffset], format::kAceSignature, format::kSignatureLength);
  bytes[format::kVersionOffset] = 2;
  try {
    readHeader(bytes, "x.accdb");
    FAIL() << "an .accdb header was accepted";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::UnsupportedFormat);
    EXPECT_NE(std::string(error.what()).find("'x.accdb' is an Access 2007 or later database"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace jet
