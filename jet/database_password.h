#pragma once
// The database password of Access 97 to 2003 files. It sits in the header page and only
// guards the opening: the pages themselves are not encrypted by it.

#include <string>

#include "base/secret.h"
#include "jet/code_page.h"
#include "jet/header.h"

namespace jet {

// Passes when the database has no password, or when supplied (UTF-8) is exactly the stored
// one, compared in constant time. Otherwise throws jet::Error(PasswordProtected) whose
// message starts "Not a valid password." and names the file, never a password.
// jet3Text decodes Jet 3 passwords (stored in the database's code page).
void checkDatabasePassword(const Header& header, const CodePage* jet3Text,
                           const base::SecretText& supplied, const std::string& fileName);

}  // namespace jet
