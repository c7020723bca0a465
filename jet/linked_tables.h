#pragma once
// The linked tables of one front end. A link to another Access file is read as the Jet engine
// reads it: the back end is opened read-only, as it is at that moment, with the password its
// link stores, and the table is found there by its name in that file; a back end that is
// itself a front end is followed on, up to a loop. Links to anything but an Access file
// (ODBC, Excel, text, ...) fail with a message that says so.

#include <memory>
#include <string>
#include <vector>

#include "jet/catalogue.h"
#include "jet/database.h"
#include "jet/version_read.h"

namespace jet {

class LinkedTables {
 public:
  // frontEnd: the front end's path as opened; options: those it was opened with.
  LinkedTables(std::string frontEnd, const OpenOptions& options);

  // Opens the table the link names, in the back end as it is now. Throws jet::Error:
  // FileNotFound ("Could not find file '<stored path>'."), UnknownTable (no such table in the
  // back end, naming both), PasswordProtected ("Not a valid password. ..."), Unsupported (not
  // a link to an Access file, a loop), and whatever reading the back end fails with. No
  // message holds the stored password.
  std::unique_ptr<Table> open(const CatalogueEntry& link) const;

  // Lets go of the back ends opened so far (the tables handed out keep what they read from).
  void forget();
  // Whether a back end opened since the last forget() no longer looks as it did then: what
  // was read from it may mix two versions of the file.
  bool changed() const;

 private:
  std::string frontEnd_;
  OpenOptions options_;
  mutable std::vector<VersionRead> opened_;  // the version of each back end read
};

// The message of a table that a database does not have.
Error unknownTableError(std::string_view name);

}  // namespace jet
