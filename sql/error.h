#pragma once

#include <string>

#include "base/failure.h"

namespace sql {

enum class ErrorCode {
  Syntax,          // not a statement of the supported form; the message says where
  WriteStatement,  // a statement that would change the file
  Unsupported,     // a form we recognise but do not run (joins, GROUP BY, ...)
  UnknownColumn,
  TypeMismatch,      // a function or comparison the column's type does not allow
  Overflow,          // a result too large for its type
  MissingParameter,  // a query's parameter has no value
};

class Error : public base::Failure {
 public:
  Error(ErrorCode code, const std::string& message) : base::Failure(message), code_(code) {}
  ErrorCode code() const noexcept { return code_; }
  const char* kind() const noexcept override { return "ESqlError"; }

 private:
  ErrorCode code_;
};

}  // namespace sql
