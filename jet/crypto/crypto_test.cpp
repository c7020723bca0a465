// The system's hashes and AES behind jet/crypto/crypto.h, checked against the published vectors of
// FIPS 180 (SHA) and FIPS 197 / NIST SP 800-38A (AES), so that both builds (OpenSSL and CNG)
// are held to the same answers.

#include "jet/crypto/crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/error.h"

namespace jet::crypto {
namespace {

std::vector<uint8_t> hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::span<const uint8_t> ascii(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<uint8_t> digest(Hash& hash) {
  std::vector<uint8_t> out(hash.digestLength());
  hash.finish(out);
  return out;
}

TEST(CryptoTest, ShaMatchesTheFipsVectors) {
  const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const std::string twoBlocks512 =
      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
      "lmnopqrsmnopqrstnopqrstu";
  struct Case {
    HashAlgorithm algorithm;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {HashAlgorithm::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {HashAlgorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {HashAlgorithm::Sha1, twoBlocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {HashAlgorithm::Sha256, "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {HashAlgorithm::Sha384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c"
       "825a7"},
      {HashAlgorithm::Sha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3f"
       "eebbd"
       "454d4423643ce80e2a9ac94fa54ca49f"},
      {HashAlgorithm::Sha512, twoBlocks512,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b"
       "5433a"
       "c7d329eeb6dd26545e96e55b874be909"},
  };
  for (const Case& c : cases) {
    Hash hash(c.algorithm);
    EXPECT_EQ(digest(hash.update(ascii(c.input))), hex(c.expected)) << c.input;
    // In pieces, and again after a finish: the same digest.
    const size_t half = c.input.size() / 2;
    hash.update(ascii(c.input.substr(0, half))).update(ascii(c.input.substr(half)));
    EXPECT_EQ(digest(hash), hex(c.expected)) << c.input << " in two pieces";
  }
}

TEST(CryptoTest, ShaOfAMillionLetters) {
  Hash hash(HashAlgorithm::Sha1);
  const std::string thousand(1000, 'a');
  for (int i = 0; i < 1000; ++i) hash.update(ascii(thousand));
  EXPECT_EQ(digest(hash), hex("34aa973cd4c4daa4f61eeb2bdbad27316534016f"));
}

TEST(CryptoTest, AesMatchesTheNistVectors) {
  const std::string plain =
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
  const std::string iv = "000102030405060708090a0b0c0d0e0f";
  struct Case {
    std::string key;
    CipherMode mode;
    std::string iv, plain, cipher;
  };
  const Case cases[] = {
      // FIPS 197 appendix C: one block, each key length.
      {"000102030405060708090a0b0c0d0e0f", CipherMode::Ecb, "", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", CipherMode::Ecb, "",
       "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", CipherMode::Ecb, "",
       "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
      // SP 800-38A F.1.1 (ECB-AES128), F.2.1 (CBC-AES128), F.2.5 (CBC-AES256): four blocks.
      {"2b7e151628aed2a6abf7158809cf4f3c", CipherMode::Ecb, "", plain,
       "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
       "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
      {"2b7e151628aed2a6abf7158809cf4f3c", CipherMode::Cbc, iv, plain,
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", CipherMode::Cbc, iv,
       plain,
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + (c.mode == CipherMode::Cbc ? " CBC" : " ECB"));
    const Aes aes(hex(c.key));
    std::vector<uint8_t> data = hex(c.plain);
    aes.encrypt(c.mode, hex(c.iv), data);
    EXPECT_EQ(data, hex(c.cipher));
    aes.decrypt(c.mode, hex(c.iv), data);
    EXPECT_EQ(data, hex(c.plain));
  }
}

TEST(CryptoTest, AesRefusesWhatItCannotDo) {
  EXPECT_THROW(Aes(std::vector<uint8_t>(20)), Error);  // no such key length
  const Aes aes(std::vector<uint8_t>(16));
  std::vector<uint8_t> partBlock(20);
  EXPECT_THROW(aes.decrypt(CipherMode::Ecb, {}, partBlock), Error);
  std::vector<uint8_t> block(16);
  EXPECT_THROW(aes.decrypt(CipherMode::Cbc, {}, block), Error);  // CBC needs an IV
}

}  // namespace
}  // namespace jet::crypto
