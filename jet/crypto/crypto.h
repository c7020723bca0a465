#pragma once
// The cryptography that encrypted Access 2007+ files need: SHA hashes and AES, from the
// system's well-kept libraries (CNG's bcrypt.dll on Windows, OpenSSL's libcrypto elsewhere).
// Nothing here is implemented by hand. Failures of the library are jet::Error(Unsupported).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace jet::crypto {

enum class HashAlgorithm { Sha1, Sha256, Sha384, Sha512 };

// The same on every platform: the lengths are the algorithms', not the library's.
constexpr size_t digestLength(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::Sha1: return 20;
    case HashAlgorithm::Sha256: return 32;
    case HashAlgorithm::Sha384: return 48;
    case HashAlgorithm::Sha512: return 64;
  }
  return 0;
}

// A running hash over pieces of input.
class Hash {
 public:
  explicit Hash(HashAlgorithm algorithm);
  ~Hash();
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;

  size_t digestLength() const { return crypto::digestLength(algorithm_); }
  Hash& update(std::span<const uint8_t> data);
  // Writes the digest of everything given since the last finish (digestLength() bytes) and
  // starts again with no input.
  void finish(std::span<uint8_t> digest);

 private:
  struct State;
  HashAlgorithm algorithm_;
  std::unique_ptr<State> state_;
};

enum class CipherMode { Ecb, Cbc };

// AES with a 128-, 192- or 256-bit key, on whole 16-byte blocks, without padding. The key
// is kept only as long as the object lives and is wiped with it.
class Aes {
 public:
  static constexpr size_t kBlockLength = 16;

  explicit Aes(std::span<const uint8_t> key);
  ~Aes();
  Aes(const Aes&) = delete;
  Aes& operator=(const Aes&) = delete;

  // In place; data.size() must be a multiple of kBlockLength. iv: one block for Cbc, empty
  // for Ecb.
  void decrypt(CipherMode mode, std::span<const uint8_t> iv, std::span<uint8_t> data) const;
  void encrypt(CipherMode mode, std::span<const uint8_t> iv, std::span<uint8_t> data) const;

 private:
  struct Key;
  std::unique_ptr<Key> key_;
};

}  // namespace jet::crypto
