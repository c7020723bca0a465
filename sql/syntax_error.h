#pragma once
// Syntax errors say where (line and column) and what was found there.

#include <string>

#include "sql/token.h"

namespace sql {

// Throws sql::Error(Syntax): "Syntax error at line 1, column 8: <problem>".
[[noreturn]] void failSyntax(const Position& position, const std::string& problem);

// Throws "Syntax error at line 1, column 8: expected <expected>, found <token>".
[[noreturn]] void failExpected(const Token& found, const std::string& expected);

}  // namespace sql
