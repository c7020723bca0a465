#pragma once

#include <string>

#include "base/failure.h"

namespace jet {

enum class ErrorCode {
  FileNotFound,       // no such file
  CannotOpen,         // a folder, or unreadable
  ReadFailed,         // the system failed a read: a range locked by another program, a device error
  NotADatabase,       // not an Access file at all
  UnsupportedFormat,  // a version newer than any we read (past Access 2019)
  PasswordProtected,  // the database has a password; we are given none
  Corrupt,            // damaged: the message says where ("page 37: row offset 0x1f40 outside page")
  UnknownTable,
  UnknownColumn,
  Unsupported,  // a column type or feature we do not read
  Changed,      // another program kept changing the file while it was being read
};

class Error : public base::Failure {
 public:
  Error(ErrorCode code, const std::string& message) : base::Failure(message), code_(code) {}
  ErrorCode code() const noexcept { return code_; }
  const char* kind() const noexcept override { return "EJetError"; }

 private:
  ErrorCode code_;
};

// The failure of a read that saw the file change under it on every try.
inline Error changedWhileRead(const std::string& fileName) {
  return Error(ErrorCode::Changed,
               "The database '" + fileName + "' changed while it was being read; try again.");
}

}  // namespace jet
