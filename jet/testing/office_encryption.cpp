#include "jet/testing/office_encryption.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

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

std::vector<uint8_t> digest(crypto::HashAlgorithm algorithm,
                            std::initializer_list<std::span<const uint8_t>> parts) {
  crypto::Hash hash(algorithm);
  for (const auto& part : parts) hash.update(part);
  std::vector<uint8_t> out(hash.digestLength());
  hash.finish(out);
  return out;
}

std::vector<uint8_t> sha1(std::initializer_list<std::span<const uint8_t>> parts) {
  return digest(crypto::HashAlgorithm::Sha1, parts);
}

// Cut to length, or padded with 0x36 to it.
std::vector<uint8_t> fitted(std::vector<uint8_t> bytes, size_t length) {
  bytes.resize(length, 0x36);
  return bytes;
}

// The encryption header into page 0, and the database key under the header's mask.
void install(std::vector<uint8_t>& file, const std::vector<uint8_t>& info, uint32_t databaseKey) {
  const size_t at = format::kOfficeEncryptionLengthOffset;
  if (at + 2 + info.size() > format::kJet4PageSize)
    throw std::length_error("the encryption header does not fit page 0");
  file[at] = static_cast<uint8_t>(info.size());
  file[at + 1] = static_cast<uint8_t>(info.size() >> 8);
  std::copy(info.begin(), info.end(), file.begin() + at + 2);
  const std::span<uint8_t> run(file.data() + format::kMaskedRunOffset,
                               format::kJet4MaskedRunLength);
  rc4Apply(format::kHeaderRc4Key, run);
  const auto key = le32(databaseKey);
  std::copy(key.begin(), key.end(), file.begin() + format::kDatabaseKeyOffset);
  rc4Apply(format::kHeaderRc4Key, run);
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
  install(file, info, how.databaseKey);
  return file;
}

std::vector<uint8_t> encryptAgile(std::vector<uint8_t> file, const AgileEncryption& how) {
  constexpr auto kSha512 = crypto::HashAlgorithm::Sha512;
  constexpr size_t kKeyLength = 32, kBlock = crypto::Aes::kBlockLength;
  std::vector<uint8_t> password;
  for (char16_t c : how.password) put16(password, static_cast<uint16_t>(c));
  std::vector<uint8_t> keyDataSalt(16), passwordSalt(16), verifierInput(16), dataKey(kKeyLength);
  for (size_t i = 0; i < 16; ++i) {
    keyDataSalt[i] = static_cast<uint8_t>(0x40 + i);
    passwordSalt[i] = static_cast<uint8_t>(0x90 ^ (i * 7));
    verifierInput[i] = static_cast<uint8_t>(0x21 * i + 5);
  }
  for (size_t i = 0; i < kKeyLength; ++i) dataKey[i] = static_cast<uint8_t>(0xC3 ^ (i * 13));

  std::vector<uint8_t> h = digest(kSha512, {passwordSalt, password});
  for (uint32_t i = 0; i < how.spinCount; ++i) h = digest(kSha512, {le32(i), h});
  const auto encryptWith = [&](std::array<uint8_t, 8> block, std::vector<uint8_t> data) {
    const crypto::Aes cipher(fitted(digest(kSha512, {h, block}), kKeyLength));
    cipher.encrypt(crypto::CipherMode::Cbc, fitted(passwordSalt, kBlock), data);
    return data;
  };
  const auto hashInput =
      encryptWith({0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79}, verifierInput);
  const auto hashValue = encryptWith({0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E},
                                     digest(kSha512, {verifierInput}));
  const auto keyValue = encryptWith({0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6}, dataKey);

  const std::string cipher =
      "saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" "
      "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" ";
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
      "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
      "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
      "<keyData " +
      cipher + "saltValue=\"" + base64(keyDataSalt) +
      "\"/>"
      "<keyEncryptors><keyEncryptor "
      "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
      "<p:encryptedKey spinCount=\"" +
      std::to_string(how.spinCount) + "\" " + cipher + "saltValue=\"" + base64(passwordSalt) +
      "\" encryptedVerifierHashInput=\"" + base64(hashInput) + "\" encryptedVerifierHashValue=\"" +
      base64(hashValue) + "\" encryptedKeyValue=\"" + base64(keyValue) +
      "\"/>"
      "</keyEncryptor></keyEncryptors></encryption>";
  const std::string stored = how.editDescriptor(xml);

  std::vector<uint8_t> info;
  put16(info, 4);
  put16(info, 4);
  put32(info, 0x40);
  info.insert(info.end(), stored.begin(), stored.end());

  const crypto::Aes pages(dataKey);
  const size_t page = format::kJet4PageSize;
  for (size_t n = 1; n < file.size() / page; ++n) {
    const auto block = le32(static_cast<uint32_t>(n) ^ how.databaseKey);
    const auto iv = fitted(digest(kSha512, {keyDataSalt, block}), kBlock);
    pages.encrypt(crypto::CipherMode::Cbc, iv, std::span(file).subspan(n * page, page));
  }
  install(file, info, how.databaseKey);
  return file;
}

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (n > 1) group |= uint32_t{bytes[i + 1]} << 8;
    if (n > 2) group |= bytes[i + 2];
    for (size_t d = 0; d < 4; ++d) out += d <= n ? kDigits[(group >> (18 - 6 * d)) & 63] : '=';
  }
  return out;
}

}  // namespace jet::testing
