#pragma once
// The pieces a statement is cut into by the lexer.

#include <cstddef>
#include <string>
#include <string_view>

namespace sql {

// Where a token starts: line and column count from 1, columns in characters (not bytes).
struct Position {
  size_t line = 1;
  size_t column = 1;
};

enum class TokenKind {
  Identifier,  // bare (keywords included) or in square brackets
  Number,      // digits with an optional fraction; text holds the digits as written
  String,      // '...' with '' for a quote; text holds the value
  Date,        // #...# (Access literals only); text holds what is between the #s
  Symbol,      // punctuation and operators; text holds the symbol, e.g. "<=" or "("
  End,         // the end of the statement
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  bool bracketed = false;  // an identifier written as [name]: never a keyword
  Position position;

  bool isSymbol(std::string_view symbol) const {
    return kind == TokenKind::Symbol && text == symbol;
  }
  // A bare identifier equal to the keyword (ASCII, any case).
  bool isKeyword(std::string_view keyword) const;
};

// How a token reads in an error message: "identifier 'x'", "number 12", "end of statement".
std::string describe(const Token& token);

}  // namespace sql
