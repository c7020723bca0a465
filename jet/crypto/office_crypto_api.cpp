// The encryption kinds with a binary CryptoAPI header (versions 2.2, 3.2 and 4.2): RC4
// CryptoAPI (Access 2007), Standard (AES-ECB after 50,000 rounds of SHA-1), and the same AES
// with no rounds for headers that ask for AES without the AES flag.
//
// Header, offsets from the version fields: +4 flags, +8 header length HS, +12 the header
// (flags, size extra, algorithm, hash algorithm, key bits, provider type, two reserved, the
// provider's name in UTF-16LE), then at +12+HS the verifier: salt size (16), salt, encrypted
// verifier (16), verifier hash size (20), encrypted verifier hash (20 for RC4, 32 for AES).

#include <algorithm>
#include <array>

#include "base/secret.h"
#include "base/utf.h"
#include "jet/crypto/crypto.h"
#include "jet/crypto/office_encryption_parts.h"
#include "jet/crypto/rc4.h"

namespace jet::office {

namespace {

constexpr uint32_t kFlagCryptoApi = 0x04;
constexpr uint32_t kFlagAes = 0x20;
constexpr uint32_t kAlgorithmRc4 = 0x6801;
constexpr uint32_t kAlgorithmAes128 = 0x660E;
constexpr uint32_t kAlgorithmAes192 = 0x660F;
constexpr uint32_t kAlgorithmAes256 = 0x6610;
constexpr uint32_t kHashSha1 = 0x8004;
constexpr size_t kSaltLength = 16;
constexpr size_t kVerifierLength = 16;
constexpr size_t kSha1Length = 20;
constexpr uint32_t kStandardRounds = 50000;

using Sha1Digest = base::SecretBytes<kSha1Length>;

Sha1Digest sha1(std::initializer_list<std::span<const uint8_t>> parts) {
  crypto::Hash hash(crypto::HashAlgorithm::Sha1);
  for (const auto& part : parts) hash.update(part);
  Sha1Digest digest;
  hash.finish(digest.bytes);
  return digest;
}

// H0 = SHA-1(salt + password), then `rounds` times H = SHA-1(round number + H).
Sha1Digest passwordHash(std::span<const uint8_t> salt, const base::SecretBuffer& password,
                        uint32_t rounds) {
  crypto::Hash hash(crypto::HashAlgorithm::Sha1);
  Sha1Digest digest;
  hash.update(salt).update(password).finish(digest.bytes);
  for (uint32_t i = 0; i < rounds; ++i) {
    hash.update(blockBytes(i)).update(digest.bytes).finish(digest.bytes);
  }
  return digest;
}

class Rc4CryptoApiCodec : public PageCodec {
 public:
  Rc4CryptoApiCodec(const Sha1Digest& passwordHash, size_t keyLength, uint32_t databaseKey)
      : hash_(passwordHash), keyLength_(keyLength), databaseKey_(databaseKey) {}

  // The first key bits of SHA-1(H0 + block); a 40-bit key is padded with zeros to 128 bits.
  base::SecretBuffer key(std::span<const uint8_t, 4> block) const {
    const Sha1Digest digest = sha1({hash_.bytes, block});
    base::SecretBuffer key(std::max<size_t>(keyLength_, keyLength_ == 5 ? 16 : 0));
    std::copy_n(digest.bytes.begin(), keyLength_, key.bytes.begin());
    return key;
  }

  void decode(uint32_t page, std::span<uint8_t> bytes) const override {
    rc4Apply(key(pageBlock(page, databaseKey_)), bytes);
  }

 private:
  Sha1Digest hash_;
  size_t keyLength_;
  uint32_t databaseKey_;
};

class AesEcbCodec : public PageCodec {
 public:
  AesEcbCodec(const Sha1Digest& passwordHash, size_t keyLength, uint32_t databaseKey)
      : hash_(passwordHash), keyLength_(keyLength), databaseKey_(databaseKey) {}

  // Hf = SHA-1(H + block); the key is the start of SHA-1(Hf ^ 0x36...) + SHA-1(Hf ^ 0x5C...),
  // each over 64 bytes.
  base::SecretBuffer key(std::span<const uint8_t, 4> block) const {
    const Sha1Digest final = sha1({hash_.bytes, block});
    base::SecretBytes<64> inner;
    base::SecretBytes<64> outer;
    inner.bytes.fill(0x36);
    outer.bytes.fill(0x5C);
    for (size_t i = 0; i < kSha1Length; ++i) {
      inner.bytes[i] ^= final.bytes[i];
      outer.bytes[i] ^= final.bytes[i];
    }
    const Sha1Digest x1 = sha1({inner.bytes});
    const Sha1Digest x2 = sha1({outer.bytes});
    base::SecretBuffer key(keyLength_);
    for (size_t i = 0; i < keyLength_; ++i) {
      key.bytes[i] = i < kSha1Length ? x1.bytes[i] : x2.bytes[i - kSha1Length];
    }
    return key;
  }

  void decode(uint32_t page, std::span<uint8_t> bytes) const override {
    crypto::Aes(key(pageBlock(page, databaseKey_))).decrypt(crypto::CipherMode::Ecb, {}, bytes);
  }

 private:
  Sha1Digest hash_;
  size_t keyLength_;
  uint32_t databaseKey_;
};

bool isAesAlgorithm(uint32_t algorithm) {
  return algorithm == kAlgorithmAes128 || algorithm == kAlgorithmAes192 ||
         algorithm == kAlgorithmAes256;
}

size_t aesKeyBits(uint32_t algorithm) {
  return algorithm == kAlgorithmAes128 ? 128 : algorithm == kAlgorithmAes192 ? 192 : 256;
}

}  // namespace

std::unique_ptr<PageCodec> openCryptoApi(const ByteCursor& info, const OpenContext& context) {
  const uint32_t headerLength = info.u32(8, "header length");
  const ByteCursor header = info.sub(12, headerLength, "header", info.place());
  const uint32_t flags = header.u32(0, "flags");
  uint32_t algorithm = header.u32(8, "algorithm");
  const uint32_t hashAlgorithm = header.u32(12, "hash algorithm");
  uint32_t keyBits = header.u32(16, "key size");
  std::u16string provider;
  for (size_t at = 32; at + 1 < header.size(); at += 2) {
    const auto unit = static_cast<char16_t>(header.u16(at, "provider name"));
    if (unit == 0) break;
    provider += unit;
  }

  if ((flags & kFlagCryptoApi) == 0) {
    unsupported(context.fileName,
                "a kind of encryption that is not CryptoAPI (flags " + hex(flags) + ")");
  }
  if (hashAlgorithm != 0 && hashAlgorithm != kHashSha1) {
    unsupported(context.fileName, "hash algorithm " + hex(hashAlgorithm));
  }
  if (algorithm == 0) algorithm = (flags & kFlagAes) != 0 ? kAlgorithmAes128 : kAlgorithmRc4;
  // The algorithm decides, not the flags alone: Access also writes AES with the AES flag clear.
  const bool aes = isAesAlgorithm(algorithm);
  if (!aes && algorithm != kAlgorithmRc4) {
    unsupported(context.fileName, "algorithm " + hex(algorithm));
  }
  if (aes) {
    if (keyBits == 0) keyBits = static_cast<uint32_t>(aesKeyBits(algorithm));
    if (keyBits != aesKeyBits(algorithm)) {
      info.fail("an AES key of " + std::to_string(keyBits) + " bits for algorithm " +
                hex(algorithm));
    }
  } else {
    if (keyBits == 0) {
      // Unset: the provider decides; its base version gives 40 bits.
      std::string name = base::utf16ToUtf8(provider);
      std::transform(name.begin(), name.end(), name.begin(),
                     [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
      keyBits = name.empty() || name.find(" base ") != std::string::npos ? 40 : 128;
    }
    if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0) {
      info.fail("an RC4 key of " + std::to_string(keyBits) + " bits");
    }
  }

  const size_t verifierAt = 12 + size_t{headerLength};
  const uint32_t saltLength = info.u32(verifierAt, "salt size");
  if (saltLength != kSaltLength) info.fail("a salt of " + std::to_string(saltLength) + " bytes");
  const auto salt = info.bytes(verifierAt + 4, kSaltLength, "salt");
  const size_t encryptedHashLength = aes ? 32 : kSha1Length;
  // The verifier and its hash, decrypted as one run (RC4 goes on through both).
  base::SecretBuffer verifier(
      info.bytes(verifierAt + 4 + kSaltLength, kVerifierLength, "verifier"));
  const uint32_t hashLength =
      info.u32(verifierAt + 4 + kSaltLength + kVerifierLength, "verifier hash size");
  if (hashLength != kSha1Length)
    info.fail("a verifier hash of " + std::to_string(hashLength) + " bytes");
  base::SecretBuffer verifierHash(info.bytes(verifierAt + 8 + kSaltLength + kVerifierLength,
                                             encryptedHashLength, "verifier hash"));

  const size_t keyLength = keyBits / 8;
  std::unique_ptr<PageCodec> codec;
  const auto verifierBlock = blockBytes(0);
  if (aes) {
    const bool standard = (flags & kFlagAes) != 0;
    auto aesCodec = std::make_unique<AesEcbCodec>(
        passwordHash(salt, context.password, standard ? kStandardRounds : 0), keyLength,
        context.databaseKey);
    const crypto::Aes cipher(aesCodec->key(verifierBlock));
    cipher.decrypt(crypto::CipherMode::Ecb, {}, verifier);
    cipher.decrypt(crypto::CipherMode::Ecb, {}, verifierHash);
    codec = std::move(aesCodec);
  } else {
    auto rc4Codec = std::make_unique<Rc4CryptoApiCodec>(passwordHash(salt, context.password, 0),
                                                        keyLength, context.databaseKey);
    base::SecretBuffer run(kVerifierLength + kSha1Length);
    std::copy(verifier.bytes.begin(), verifier.bytes.end(), run.bytes.begin());
    std::copy(verifierHash.bytes.begin(), verifierHash.bytes.end(),
              run.bytes.begin() + kVerifierLength);
    rc4Apply(rc4Codec->key(verifierBlock), run);
    std::copy_n(run.bytes.begin(), kVerifierLength, verifier.bytes.begin());
    std::copy_n(run.bytes.begin() + kVerifierLength, kSha1Length, verifierHash.bytes.begin());
    codec = std::move(rc4Codec);
  }
  const Sha1Digest expected = sha1({verifier});
  if (!base::equalInConstantTime(expected.bytes,
                                 std::span<const uint8_t>(verifierHash).first(kSha1Length))) {
    wrongPassword(context.fileName);
  }
  return codec;
}

}  // namespace jet::office
