// The cryptography of jet/crypto/crypto.h from Windows' CNG (bcrypt.dll, part of every Windows
// since Vista), so that the program needs no library beside it.
#ifdef _WIN32

#include <windows.h>
#include <bcrypt.h>

#include <string>
#include <vector>

#include "base/hex_text.h"
#include "base/secret.h"
#include "jet/crypto/crypto.h"
#include "jet/error.h"

namespace jet::crypto {

namespace {

[[noreturn]] void libraryFailed(const char* what, NTSTATUS status) {
  const std::string code = "0x" + base::upperHex(static_cast<uint32_t>(status), 8);
  throw Error(ErrorCode::Unsupported, std::string("Windows' cryptography (CNG) failed to ") + what +
                                          " (status " + code + ").");
}

void check(NTSTATUS status, const char* what) {
  if (!BCRYPT_SUCCESS(status)) libraryFailed(what, status);
}

// An algorithm provider, opened once for the life of the program.
class Provider {
 public:
  Provider(const wchar_t* algorithm, const wchar_t* chainingMode) {
    check(BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, 0), "open an algorithm");
    if (chainingMode != nullptr) {
      check(BCryptSetProperty(handle_, BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chainingMode)),
                              static_cast<ULONG>((wcslen(chainingMode) + 1) * sizeof(wchar_t)), 0),
            "choose the chaining mode");
    }
  }
  ~Provider() { BCryptCloseAlgorithmProvider(handle_, 0); }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  BCRYPT_ALG_HANDLE handle() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

const Provider& hashProvider(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::Sha1: {
      static const Provider p(BCRYPT_SHA1_ALGORITHM, nullptr);
      return p;
    }
    case HashAlgorithm::Sha256: {
      static const Provider p(BCRYPT_SHA256_ALGORITHM, nullptr);
      return p;
    }
    case HashAlgorithm::Sha384: {
      static const Provider p(BCRYPT_SHA384_ALGORITHM, nullptr);
      return p;
    }
    case HashAlgorithm::Sha512: break;
  }
  static const Provider p(BCRYPT_SHA512_ALGORITHM, nullptr);
  return p;
}

const Provider& aesProvider(CipherMode mode) {
  if (mode == CipherMode::Cbc) {
    static const Provider cbc(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_CBC);
    return cbc;
  }
  static const Provider ecb(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_ECB);
  return ecb;
}

}  // namespace

struct Hash::State {
  BCRYPT_HASH_HANDLE handle = nullptr;
  ~State() {
    if (handle != nullptr) BCryptDestroyHash(handle);
  }
  void start(HashAlgorithm algorithm) {
    check(BCryptCreateHash(hashProvider(algorithm).handle(), &handle, nullptr, 0, nullptr, 0, 0),
          "start a hash");
  }
};

Hash::Hash(HashAlgorithm algorithm) : algorithm_(algorithm), state_(std::make_unique<State>()) {
  state_->start(algorithm);
}

Hash::~Hash() = default;

Hash& Hash::update(std::span<const uint8_t> data) {
  // BCryptHashData takes at most 4 GB at a time; our inputs are far smaller.
  check(BCryptHashData(state_->handle, const_cast<PUCHAR>(data.data()),
                       static_cast<ULONG>(data.size()), 0),
        "hash");
  return *this;
}

void Hash::finish(std::span<uint8_t> digest) {
  if (digest.size() != digestLength()) libraryFailed("hash (wrong digest length)", 0);
  check(BCryptFinishHash(state_->handle, digest.data(), static_cast<ULONG>(digest.size()), 0),
        "finish a hash");
  // A finished hash cannot take more input: the next one starts afresh.
  BCryptDestroyHash(state_->handle);
  state_->handle = nullptr;
  state_->start(algorithm_);
}

struct Aes::Key {
  std::vector<uint8_t> bytes;
  ~Key() { base::wipe(bytes.data(), bytes.size()); }
};

Aes::Aes(std::span<const uint8_t> key) : key_(std::make_unique<Key>()) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
    throw Error(ErrorCode::Unsupported,
                "AES takes a key of 16, 24 or 32 bytes, not " + std::to_string(key.size()) + ".");
  }
  key_->bytes.assign(key.begin(), key.end());
}

Aes::~Aes() = default;

namespace {

void runCipher(std::vector<uint8_t>& key, CipherMode mode, std::span<const uint8_t> iv,
               std::span<uint8_t> data, bool encrypt) {
  if (data.size() % Aes::kBlockLength != 0 || data.size() > (1u << 30) ||
      iv.size() != (mode == CipherMode::Cbc ? Aes::kBlockLength : 0)) {
    throw Error(ErrorCode::Unsupported, "AES was given a part block or a wrong IV.");
  }
  BCRYPT_KEY_HANDLE handle = nullptr;
  check(BCryptGenerateSymmetricKey(aesProvider(mode).handle(), &handle, nullptr, 0, key.data(),
                                   static_cast<ULONG>(key.size()), 0),
        "set an AES key");
  // CNG updates the IV it is given; a copy keeps the caller's.
  uint8_t ivCopy[Aes::kBlockLength] = {};
  for (size_t i = 0; i < iv.size(); ++i) ivCopy[i] = iv[i];
  ULONG written = 0;
  const auto size = static_cast<ULONG>(data.size());
  const NTSTATUS status =
      encrypt ? BCryptEncrypt(handle, data.data(), size, nullptr, iv.empty() ? nullptr : ivCopy,
                              iv.empty() ? 0 : Aes::kBlockLength, data.data(), size, &written, 0)
              : BCryptDecrypt(handle, data.data(), size, nullptr, iv.empty() ? nullptr : ivCopy,
                              iv.empty() ? 0 : Aes::kBlockLength, data.data(), size, &written, 0);
  BCryptDestroyKey(handle);
  check(status, encrypt ? "encrypt with AES" : "decrypt with AES");
  if (written != size) libraryFailed("process every AES block", 0);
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
