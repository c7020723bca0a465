#pragma once
// Encrypts a database made by our writer as Access does: with the Standard kind (AES-ECB,
// keys from 50,000 rounds of SHA-1), which no corpus file shows, and with the agile kind
// (AES-256-CBC, SHA-512), whose descriptor tests can then change.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace jet::testing {

struct StandardEncryption {
  std::u16string password;
  uint32_t databaseKey = 0x1A2B3C4D;  // keys each page with its number
  uint32_t keyBits = 128;             // 128, 192 or 256
  // False: the AES flag clear although the algorithm is AES, as some Access versions write;
  // the keys then come from the salted hash without the 50,000 rounds.
  bool aesFlag = true;
};

// Pages 1 on encrypted, the encryption header at 0x299 and the database key at 0x3E.
std::vector<uint8_t> encryptStandard(std::vector<uint8_t> file, const StandardEncryption& how);

struct AgileEncryption {
  std::u16string password;
  uint32_t databaseKey = 0x1A2B3C4D;
  uint32_t spinCount = 1000;
  // Given the XML descriptor as Access writes it, returns the one to store.
  std::function<std::string(std::string)> editDescriptor = [](std::string xml) { return xml; };
};

std::vector<uint8_t> encryptAgile(std::vector<uint8_t> file, const AgileEncryption& how);

// RFC 4648 base64 with padding, as the descriptor writes its binary values.
std::string base64(const std::vector<uint8_t>& bytes);

}  // namespace jet::testing
