#include "sql/syntax_error.h"

#include "sql/error.h"

namespace sql {

void failSyntax(const Position& position, const std::string& problem) {
  throw Error(ErrorCode::Syntax, "Syntax error at line " + std::to_string(position.line) +
                                     ", column " + std::to_string(position.column) + ": " +
                                     problem);
}

void failExpected(const Token& found, const std::string& expected) {
  failSyntax(found.position, "expected " + expected + ", found " + describe(found));
}

}  // namespace sql
