#include "jet/testing/office_encryption.h"

#include <array>
#include <span>

#include "jet/crypto/crypto.h"
#include "jet/format.h"
#include "jet/crypto/rc4.h"

namespace jet::testing {

namespace {

void put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value));
  put16(out, static_cast<uint16_t>(value >> 16));
}
std::array<uint8_t, 4> le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> sha1(std::initializer_list<std::span<const uint8_t>> parts) {
  crypto::Hash hash(crypto::HashAlgorithm::Sha1);
  for (const auto& part : parts) hash.update(part);
  std::vector<uint8_t> digest(20);
  hash.finish(digest);
  return digest;
}

// The key of one block, as [MS-OFFCRYPTO] 2.3.4.7 derives it from the iterated hash.
std::vector<uint8_t> blockKey(const std::vector<uint8_t>& h, uint32_t block, size_t length) {
  const std::vector<uint8_t> final = sha1({h, le32(block)});
  std::vector<uint8_t> inner(64, 0x36), outer(64, 0x5C);
  for (size_t i = 0; i < final.size(); ++i) {
    inner[i] ^= final[i];
    outer[i] ^= final[i];
  }
  std::vector<uint8_t> key = sha1({inner});
  const std::vector<uint8_t> x2 = sha1({outer});
  key.insert(key.end(), x2.begin(), x2.end());
  key.resize(length);
  return key;
}

}  // namespace

std::vector<uint8_t> encryptStandard(std::vector<uint8_t> file, const StandardEncryption& how) {
  std::vector<uint8_t> password;
  for (char16_t c : how.password) put16(password, static_cast<uint16_t>(c));
  std::vector<uint8_t> salt(16), verifier(16);
  for (size_t i = 0; i < 16; ++i) {
    salt[i] = static_cast<uint8_t>(0xA0 + i);
    verifier[i] = static_cast<uint8_t>(0x11 * i + 3);
  }
  std::vector<uint8_t> h = sha1({salt, password});
  for (uint32_t i = 0; how.aesFlag && i < 50000; ++i) h = sha1({le32(i), h});
  const size_t keyLength = how.keyBits / 8;

  const crypto::Aes verifierCipher(blockKey(h, 0, keyLength));
  std::vector<uint8_t> verifierHash = sha1({verifier});
  verifierHash.resize(32);
  verifierCipher.encrypt(crypto::CipherMode::Ecb, {}, verifier);
  verifierCipher.encrypt(crypto::CipherMode::Ecb, {}, verifierHash);

  const std::u16string provider = u"Microsoft Enhanced RSA and AES Cryptographic Provider";
  std::vector<uint8_t> header;
  const uint32_t flags = how.aesFlag ? 0x24 : 0x04;
  put32(header, flags);
  put32(header, 0);  // size extra
  put32(header, how.keyBits == 128 ? 0x660E : how.keyBits == 192 ? 0x660F : 0x6610);
  put32(header, 0x8004);  // SHA-1
  put32(header, how.keyBits);
  put32(header, 0x18);  // provider type: AES
  put32(header, 0);
  put32(header, 0);
  for (char16_t c : provider) put16(header, static_cast<uint16_t>(c));
  put16(header, 0);

  std::vector<uint8_t> info;
  put16(info, 4);
  put16(info, 2);
  put32(info, flags);
  put32(info, static_cast<uint32_t>(header.size()));
  info.insert(info.end(), header.begin(), header.end());
  put32(info, 16);
  info.insert(info.end(), salt.begin(), salt.end());
  info.insert(info.end(), verifier.begin(), verifier.end());
  put32(info, 20);
  info.insert(info.end(), verifierHash.begin(), verifierHash.end());

  const size_t page = format::kJet4PageSize;
  for (size_t n = 1; n < file.size() / page; ++n) {
    const crypto::Aes cipher(blockKey(h, static_cast<uint32_t>(n) ^ how.databaseKey, keyLength));
    cipher.encrypt(crypto::CipherMode::Ecb, {}, std::span(file).subspan(n * page, page));
  }
  const size_t at = format::kOfficeEncryptionLengthOffset;
  file[at] = static_cast<uint8_t>(info.size());
  file[at + 1] = static_cast<uint8_t>(info.size() >> 8);
  std::copy(info.begin(), info.end(), file.begin() + at + 2);
  const std::span<uint8_t> run(file.data() + format::kMaskedRunOffset,
                               format::kJet4MaskedRunLength);
  rc4Apply(format::kHeaderRc4Key, run);
  const auto key = le32(how.databaseKey);
  std::copy(key.begin(), key.end(), file.begin() + format::kDatabaseKeyOffset);
  rc4Apply(format::kHeaderRc4Key, run);
  return file;
}

}  // namespace jet::testing
