#pragma once
// Cuts a statement (UTF-8) into tokens.

#include <string_view>
#include <vector>

#include "sql/token.h"

namespace sql {

// Returns the tokens, the last one of kind End. Fails with a syntax error on a character
// that starts no token, an unterminated string or an unterminated or empty [name].
// With accessLiterals, also Access's "..." strings ("" for a quote) and #...# dates (kind
// Date, text between the #s), as saved queries write them.
std::vector<Token> tokenize(std::string_view statement, bool accessLiterals = false);

// Letters of any script, digits excepted: what may start a bare name such as 人口表.
bool isNameStart(char32_t c);

}  // namespace sql
