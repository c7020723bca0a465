#pragma once
// Encrypts a database made by our writer as Access encrypts with the Standard kind (AES-ECB,
// keys from 50,000 rounds of SHA-1), so that tests have a file of the kind no corpus file
// shows.

#include <cstdint>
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

}  // namespace jet::testing
