// The cryptography of jet/crypto/crypto.h from OpenSSL's libcrypto (all systems but Windows).
#ifndef _WIN32

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "jet/crypto/crypto.h"
#include "jet/error.h"

namespace jet::crypto {

namespace {

[[noreturn]] void libraryFailed(const char* what) {
  const unsigned long code = ERR_get_error();
  char reason[256] = "no reason given";
  if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
  ERR_clear_error();
  throw Error(ErrorCode::Unsupported,
              std::string("The cryptography library failed to ") + what + " (" + reason + ").");
}

const EVP_MD* digestOf(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::Sha1: return EVP_sha1();
    case HashAlgorithm::Sha256: return EVP_sha256();
    case HashAlgorithm::Sha384: return EVP_sha384();
    case HashAlgorithm::Sha512: return EVP_sha512();
  }
  return nullptr;
}

const EVP_CIPHER* cipherOf(size_t keyLength, CipherMode mode) {
  const bool cbc = mode == CipherMode::Cbc;
  switch (keyLength) {
    case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 32: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
  }
}

}  // namespace

struct Hash::State {
  EVP_MD_CTX* context = nullptr;
  ~State() { EVP_MD_CTX_free(context); }  // also clears what it held
};

Hash::Hash(HashAlgorithm algorithm) : algorithm_(algorithm), state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  if (state_->context == nullptr ||
      EVP_DigestInit_ex(state_->context, digestOf(algorithm), nullptr) != 1) {
    libraryFailed("start a hash");
  }
}

Hash::~Hash() = default;

Hash& Hash::update(std::span<const uint8_t> data) {
  if (EVP_DigestUpdate(state_->context, data.data(), data.size()) != 1) libraryFailed("hash");
  return *this;
}

void Hash::finish(std::span<uint8_t> digest) {
  if (digest.size() != digestLength()) libraryFailed("hash (wrong digest length)");
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(state_->context, digest.data(), &length) != 1 ||
      EVP_DigestInit_ex(state_->context, digestOf(algorithm_), nullptr) != 1) {
    libraryFailed("finish a hash");
  }
}

struct Aes::Key {
  std::vector<uint8_t> bytes;
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

Aes::Aes(std::span<const uint8_t> key) : key_(std::make_unique<Key>()) {
  if (cipherOf(key.size(), CipherMode::Ecb) == nullptr) {
    throw Error(ErrorCode::Unsupported,
                "AES takes a key of 16, 24 or 32 bytes, not " + std::to_string(key.size()) + ".");
  }
  key_->bytes.assign(key.begin(), key.end());
}

Aes::~Aes() = default;

namespace {

void runCipher(const std::vector<uint8_t>& key, CipherMode mode, std::span<const uint8_t> iv,
               std::span<uint8_t> data, bool encrypt) {
  if (data.size() % Aes::kBlockLength != 0 || data.size() > (1u << 30) ||
      iv.size() != (mode == CipherMode::Cbc ? Aes::kBlockLength : 0)) {
    throw Error(ErrorCode::Unsupported, "AES was given a part block or a wrong IV.");
  }
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (context == nullptr) libraryFailed("start AES");
  int written = 0;
  int last = 0;
  const bool ok = EVP_CipherInit_ex(context, cipherOf(key.size(), mode), nullptr, key.data(),
                                    iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0) == 1 &&
                  EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
                  EVP_CipherUpdate(context, data.data(), &written, data.data(),
                                   static_cast<int>(data.size())) == 1 &&
                  EVP_CipherFinal_ex(context, data.data() + written, &last) == 1 &&
                  static_cast<size_t>(written + last) == data.size();
  EVP_CIPHER_CTX_free(context);
  if (!ok) libraryFailed(encrypt ? "encrypt with AES" : "decrypt with AES");
}

}  // namespace

void Aes::decrypt(CipherMode mode, std::span<const uint8_t> iv, std::span<uint8_t> data) const {
  runCipher(key_->bytes, mode, iv, data, false);
}

void Aes::encrypt(CipherMode mode, std::span<const uint8_t> iv, std::span<uint8_t> data) const {
  runCipher(key_->bytes, mode, iv, data, true);
}

}  // namespace jet::crypto

#endif
