#include "jet/database_password.h"

#include <algorithm>
#include <span>

#include "base/utf.h"
#include "jet/error.h"

namespace jet {

namespace {

// The stored password as UTF-8, up to its first NUL.
base::SecretText storedPassword(const Header& header, const CodePage* jet3Text) {
  const auto& field = header.password.bytes;
  std::string text;
  if (header.version == Version::Jet3) {
    const auto end = std::find(field.begin(), field.begin() + format::kJet3PasswordLength, 0);
    if (jet3Text != nullptr) {
      jet3Text->decode(std::span<const uint8_t>(field.begin(), end), text);
    }
  } else {
    std::u16string units;
    for (size_t i = 0; i + 1 < field.size(); i += 2) {
      const auto unit = static_cast<char16_t>(field[i] | (field[i + 1] << 8));
      if (unit == 0) break;
      units += unit;
    }
    text = base::utf16ToUtf8(units);
    base::wipe(units);
  }
  base::SecretText secret(text);
  base::wipe(text);
  return secret;
}

}  // namespace

void checkDatabasePassword(const Header& header, const CodePage* jet3Text,
                           const base::SecretText& supplied, const std::string& fileName) {
  if (!header.hasPassword()) return;  // Jet opens such a file whatever password is given
  if (supplied.empty()) {
    throw Error(ErrorCode::PasswordProtected,
                "Not a valid password. The database '" + fileName +
                    "' has a database password, and none was given to open it.");
  }
  const bool matches =
      header.passwordReadable &&
      base::equalInConstantTime(storedPassword(header, jet3Text).text(), supplied.text());
  if (!matches) {
    throw Error(
        ErrorCode::PasswordProtected,
        "Not a valid password. The password given does not open the database '" + fileName + "'.");
  }
}

}  // namespace jet
