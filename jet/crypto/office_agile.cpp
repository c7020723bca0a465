// Agile encryption (version 4.4; Access 2010 and later): an XML descriptor names the hash and
// cipher. The password, hashed spinCount times, unlocks three block keys: two check it
// against the verifier, the third decrypts the data key. Page n is then AES-CBC with the
// data key and the IV Hash(key-data salt + block of n).

#include <charconv>
#include <string>

#include "base/secret.h"
#include "jet/crypto/base64.h"
#include "jet/crypto/crypto.h"
#include "jet/crypto/office_encryption_parts.h"
#include "jet/crypto/xml_element.h"

namespace jet::office {

namespace {

constexpr uint8_t kVerifierInputBlock[8] = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
constexpr uint8_t kVerifierValueBlock[8] = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
constexpr uint8_t kDataKeyBlock[8] = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};
// The format's own limit; it also bounds the time a hostile file can make us spend.
constexpr uint32_t kMaximumSpinCount = 10'000'000;
constexpr size_t kDescriptorOffset = 8;  // after the version and a reserved u32
constexpr std::string_view kEncryptionNamespace =
    "http://schemas.microsoft.com/office/2006/encryption";
constexpr std::string_view kPasswordNamespace =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";

// How one part of the descriptor (the key data, or the password's key encryptor) hashes
// and encrypts.
struct CipherParameters {
  crypto::HashAlgorithm hash = crypto::HashAlgorithm::Sha1;
  size_t keyLength = 0;
  size_t blockLength = 0;
  std::vector<uint8_t> salt;
};

class DescriptorReader {
 public:
  DescriptorReader(const XmlElement& element, const ByteCursor& info, const std::string& fileName)
      : element_(element), info_(info), fileName_(fileName) {}

  const std::string& text(const char* name) const {
    const std::string* value = element_.attribute(name);
    if (value == nullptr) info_.fail(element_.localName + " has no " + name);
    return *value;
  }
  uint32_t number(const char* name) const {
    const std::string& value = text(name);
    uint32_t number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    if (result.ec != std::errc() || result.ptr != value.data() + value.size()) {
      info_.fail(element_.localName + " " + name + " is not a number: \"" + value + "\"");
    }
    return number;
  }
  std::vector<uint8_t> binary(const char* name) const {
    auto bytes = decodeBase64(text(name));
    if (!bytes) info_.fail(element_.localName + " " + name + " is not base64");
    return std::move(*bytes);
  }

  CipherParameters cipher() const {
    CipherParameters parameters;
    const std::string& hash = text("hashAlgorithm");
    if (hash == "SHA1" || hash == "SHA-1") {
      parameters.hash = crypto::HashAlgorithm::Sha1;
    } else if (hash == "SHA256") {
      parameters.hash = crypto::HashAlgorithm::Sha256;
    } else if (hash == "SHA384") {
      parameters.hash = crypto::HashAlgorithm::Sha384;
    } else if (hash == "SHA512") {
      parameters.hash = crypto::HashAlgorithm::Sha512;
    } else {
      unsupported(fileName_, "hash algorithm " + hash);
    }
    if (text("cipherAlgorithm") != "AES")
      unsupported(fileName_, "cipher " + text("cipherAlgorithm"));
    if (text("cipherChaining") != "ChainingModeCBC") {
      unsupported(fileName_, "AES chaining " + text("cipherChaining"));
    }
    const uint32_t keyBits = number("keyBits");
    if (keyBits != 128 && keyBits != 192 && keyBits != 256) {
      info_.fail(element_.localName + " keyBits " + std::to_string(keyBits) + " is not AES");
    }
    parameters.keyLength = keyBits / 8;
    parameters.blockLength = number("blockSize");
    if (parameters.blockLength != crypto::Aes::kBlockLength) {
      info_.fail(element_.localName + " blockSize " + std::to_string(parameters.blockLength));
    }
    parameters.salt = binary("saltValue");
    if (parameters.salt.empty()) info_.fail(element_.localName + " has an empty salt");
    return parameters;
  }

 private:
  const XmlElement& element_;
  const ByteCursor& info_;
  const std::string& fileName_;
};

// The bytes cut to length, or padded with 0x36 to it.
base::SecretBuffer fitted(std::span<const uint8_t> bytes, size_t length) {
  base::SecretBuffer out(length);
  for (size_t i = 0; i < length; ++i) out.bytes[i] = i < bytes.size() ? bytes[i] : 0x36;
  return out;
}

base::SecretBuffer digestOf(crypto::HashAlgorithm algorithm,
                            std::initializer_list<std::span<const uint8_t>> parts) {
  crypto::Hash hash(algorithm);
  for (const auto& part : parts) hash.update(part);
  base::SecretBuffer digest(hash.digestLength());
  hash.finish(digest);
  return digest;
}

class AgileCodec : public PageCodec {
 public:
  AgileCodec(CipherParameters keyData, const base::SecretBuffer& dataKey, uint32_t databaseKey)
      : keyData_(std::move(keyData)), cipher_(dataKey), databaseKey_(databaseKey) {}

  void decode(uint32_t page, std::span<uint8_t> bytes) const override {
    const auto block = pageBlock(page, databaseKey_);
    const base::SecretBuffer iv =
        fitted(digestOf(keyData_.hash, {keyData_.salt, block}), keyData_.blockLength);
    cipher_.decrypt(crypto::CipherMode::Cbc, iv, bytes);
  }

 private:
  CipherParameters keyData_;
  crypto::Aes cipher_;
  uint32_t databaseKey_;
};

// The <p:encryptedKey> of the key encryptor for a password; nullptr when there is none (a
// file encrypted for certificates only).
const XmlElement* passwordKeyEncryptor(const XmlElement& root, const ByteCursor& info) {
  const XmlElement* encryptors = root.child(kEncryptionNamespace, "keyEncryptors");
  if (encryptors == nullptr) return nullptr;
  for (const XmlElement& encryptor : encryptors->children) {
    const std::string* uri = encryptor.attribute("uri");
    if (encryptor.namespaceUri != kEncryptionNamespace || encryptor.localName != "keyEncryptor" ||
        uri == nullptr || *uri != kPasswordNamespace) {
      continue;
    }
    const XmlElement* key = encryptor.child(kPasswordNamespace, "encryptedKey");
    if (key == nullptr) info.fail("the password's keyEncryptor has no encryptedKey");
    return key;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<PageCodec> openAgile(const ByteCursor& info, const OpenContext& context) {
  const auto xmlBytes =
      info.bytes(kDescriptorOffset, info.size() - std::min(info.size(), kDescriptorOffset),
                 "encryption descriptor");
  const std::string_view xml(reinterpret_cast<const char*>(xmlBytes.data()), xmlBytes.size());
  const XmlDocument descriptor = parseXml(xml);
  if (!descriptor.root)
    info.fail("the encryption descriptor is not well-formed XML: " + descriptor.error);
  const XmlElement& root = *descriptor.root;
  if (root.namespaceUri != kEncryptionNamespace || root.localName != "encryption")
    info.fail("the encryption descriptor's root element is not <encryption>");
  const XmlElement* keyDataElement = root.child(kEncryptionNamespace, "keyData");
  if (keyDataElement == nullptr) info.fail("the encryption descriptor has no keyData");
  const XmlElement* passwordElement = passwordKeyEncryptor(root, info);
  if (passwordElement == nullptr) unsupported(context.fileName, "a certificate and no password");
  const DescriptorReader keyDataReader(*keyDataElement, info, context.fileName);
  const DescriptorReader passwordReader(*passwordElement, info, context.fileName);
  CipherParameters keyData = keyDataReader.cipher();
  const CipherParameters encryptor = passwordReader.cipher();
  const uint32_t spinCount = passwordReader.number("spinCount");
  if (spinCount > kMaximumSpinCount) {
    info.fail("a spin count of " + std::to_string(spinCount) + ", above the format's limit");
  }
  std::vector<uint8_t> verifierInput = passwordReader.binary("encryptedVerifierHashInput");
  std::vector<uint8_t> verifierValue = passwordReader.binary("encryptedVerifierHashValue");
  base::SecretBuffer dataKey(passwordReader.binary("encryptedKeyValue"));
  for (const auto* encrypted : {&verifierInput, &verifierValue, &dataKey.bytes}) {
    if (encrypted->empty() || encrypted->size() % crypto::Aes::kBlockLength != 0) {
      info.fail("an encrypted password value that is not whole AES blocks");
    }
  }
  const size_t hashLength = crypto::digestLength(encryptor.hash);
  if (verifierValue.size() < hashLength || dataKey.size() < keyData.keyLength) {
    info.fail("encrypted password values too short for their hash or key");
  }

  // H = Hash(salt + password), then spinCount times H = Hash(round + H).
  crypto::Hash hash(encryptor.hash);
  base::SecretBuffer h(hashLength);
  hash.update(encryptor.salt).update(context.password).finish(h);
  for (uint32_t i = 0; i < spinCount; ++i) hash.update(blockBytes(i)).update(h).finish(h);

  const base::SecretBuffer iv = fitted(encryptor.salt, encryptor.blockLength);
  const auto decryptWith = [&](const uint8_t(&block)[8], std::span<uint8_t> data) {
    const base::SecretBuffer key =
        fitted(digestOf(encryptor.hash, {h, block}), encryptor.keyLength);
    crypto::Aes(key).decrypt(crypto::CipherMode::Cbc, iv, data);
  };
  decryptWith(kVerifierInputBlock, verifierInput);
  decryptWith(kVerifierValueBlock, verifierValue);
  // The verifier input is salt-sized; what follows it pads the last block.
  const size_t inputLength = std::min(verifierInput.size(), encryptor.salt.size());
  const base::SecretBuffer expected =
      digestOf(encryptor.hash, {std::span<const uint8_t>(verifierInput).first(inputLength)});
  const bool matches = base::equalInConstantTime(
      expected, std::span<const uint8_t>(verifierValue).first(hashLength));
  base::wipe(verifierInput.data(), verifierInput.size());
  base::wipe(verifierValue.data(), verifierValue.size());
  if (!matches) wrongPassword(context.fileName);

  decryptWith(kDataKeyBlock, dataKey);
  const base::SecretBuffer key(std::span<const uint8_t>(dataKey).first(keyData.keyLength));
  return std::make_unique<AgileCodec>(std::move(keyData), key, context.databaseKey);
}

}  // namespace jet::office
