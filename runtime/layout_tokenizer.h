#pragma once
// Splits stored-layout text into tokens, each with the line it starts on.

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

struct LayoutToken {
  enum class Kind {
    Identifier,  // letters, digits and '_', not starting with a digit; '.' joins parts
    Integer,     // optionally negative
    String,      // quotes removed, '' turned into '
    Symbol,      // one of = : ( )
    EndOfText,
    Invalid,  // text holds what is wrong
  };
  Kind kind = Kind::EndOfText;
  std::string text;
  int64_t integer = 0;
  int line = 1;

  bool isSymbol(char c) const { return kind == Kind::Symbol && text.size() == 1 && text[0] == c; }
  bool isKeyword(std::string_view keyword) const;  // an identifier, compared without case
  std::string describe() const;                    // for messages: "'=' ", "string 'x'", ...
};

class LayoutTokenizer {
 public:
  // `text` must outlive the tokenizer. A leading UTF-8 byte order mark is skipped.
  explicit LayoutTokenizer(std::string_view text);
  // The next token; after the end, EndOfText again and again. An Invalid token says what
  // is wrong; the tokenizer does not go on past it.
  LayoutToken next();

 private:
  void skipBlanksAndComments();
  LayoutToken readIdentifier();
  LayoutToken readInteger();
  LayoutToken readString();
  LayoutToken invalid(std::string what) const;

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool atLineStart_ = true;
  bool failed_ = false;
};

}  // namespace runtime
