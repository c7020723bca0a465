#pragma once
// Gives a database made by our writer (or a corpus file) a database password, as Access
// stores it, so that tests can build small password-protected files.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "jet/format.h"
#include "jet/crypto/rc4.h"

namespace jet::testing {

// Jet 4: the password is UTF-16LE, masked with the creation date's whole part.
inline void setJet4Password(std::vector<uint8_t>& bytes, const std::u16string& password) {
  const std::span<uint8_t> run(bytes.data() + format::kMaskedRunOffset,
                               format::kJet4MaskedRunLength);
  rc4Apply(format::kHeaderRc4Key, run);
  double date;
  std::memcpy(&date, bytes.data() + format::kJet4CreationDateOffset, sizeof date);
  const auto mask = static_cast<uint32_t>(static_cast<int32_t>(date));
  for (size_t i = 0; i < format::kJet4PasswordLength; ++i) {
    const size_t unit = i / 2;
    const char16_t c = unit < password.size() ? password[unit] : u'\0';
    const auto plain = static_cast<uint8_t>(i % 2 == 0 ? c : c >> 8);
    bytes[format::kPasswordOffset + i] = plain ^ static_cast<uint8_t>(mask >> (8 * (i % 4)));
  }
  rc4Apply(format::kHeaderRc4Key, run);
}

// Jet 3: the password is bytes in the database's code page, not masked further.
inline void setJet3Password(std::vector<uint8_t>& bytes, const std::string& password) {
  const std::span<uint8_t> run(bytes.data() + format::kMaskedRunOffset,
                               format::kJet3MaskedRunLength);
  rc4Apply(format::kHeaderRc4Key, run);
  for (size_t i = 0; i < format::kJet3PasswordLength; ++i) {
    bytes[format::kPasswordOffset + i] =
        i < password.size() ? static_cast<uint8_t>(password[i]) : 0;
  }
  rc4Apply(format::kHeaderRc4Key, run);
}

}  // namespace jet::testing
