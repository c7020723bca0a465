#include "sql/token.h"

namespace sql {

namespace {

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool Token::isKeyword(std::string_view keyword) const {
  if (kind != TokenKind::Identifier || bracketed || text.size() != keyword.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (asciiUpper(text[i]) != asciiUpper(keyword[i])) return false;
  }
  return true;
}

std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::Identifier:
      return token.bracketed ? "identifier '[" + token.text + "]'" : "'" + token.text + "'";
    case TokenKind::Number: return "number " + token.text;
    case TokenKind::String: return "string '" + token.text + "'";
    case TokenKind::Date: return "date #" + token.text + "#";
    case TokenKind::Symbol: return "'" + token.text + "'";
    case TokenKind::End: break;
  }
  return "the end of the statement";
}

}  // namespace sql
