/*
 * Splits layout text into tokens on demand. Each call skips blanks and '#' comment lines, then
 * chooses by the first character: an identifier with optional dotted parts, an integer, a quoted
 * string, one of four symbols, or an Invalid token with a message. line_ counts newlines, and each
 * token records the line it starts on. After the first Invalid token, failed_ makes every later
 * call return another Invalid token, so reading cannot continue past a fault. describe renders a
 * token for error messages.
 */
#include "runtime/layout_tokenizer.h"

#include <charconv>

#include "base/utf.h"

namespace runtime {

namespace {

// ASCII only. A byte of a multi-byte UTF-8 character outside strings falls through to "unexpected
// character".
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Shortens long tokens in messages, without splitting a UTF-8 sequence.
std::string excerpt(std::string_view text) {
  constexpr size_t kLongest = 40;
  if (text.size() <= kLongest) return std::string(text);
  size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace

bool LayoutToken::isKeyword(std::string_view keyword) const {
  // Keywords are identifier tokens compared without regard to case, so "OBJECT" and "End" both
  // work. A dotted identifier never equals a keyword.
  return kind == Kind::Identifier && base::equalsIgnoringCase(text, keyword);
}

std::string LayoutToken::describe() const {
  switch (kind) {
    case Kind::Identifier: return excerpt(text);
    case Kind::Integer: return "the number " + std::to_string(integer);
    case Kind::String: return "the string '" + excerpt(text) + "'";
    case Kind::Symbol: return "'" + text + "'";
    case Kind::EndOfText: return "the end of the text";
    case Kind::Invalid: return text;
  }
  return text;
}

LayoutTokenizer::LayoutTokenizer(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

LayoutToken LayoutTokenizer::invalid(std::string what) const {
  LayoutToken token;
  token.kind = LayoutToken::Kind::Invalid;
  token.text = std::move(what);
  token.line = line_;
  return token;
}

void LayoutTokenizer::skipBlanksAndComments() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    // Only the newline branch sets atLineStart_ here. Blanks leave it as it is, so an indented '#'
    // still starts a comment.
    if (c == '\n') {
      ++line_;
      ++pos_;
      atLineStart_ = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
    } else if (c == '#' && atLineStart_) {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else {
      return;
    }
  }
}

LayoutToken LayoutTokenizer::next() {
  // The fault is sticky. It relies on failed_, which is set below for every Invalid token.
  if (failed_) return invalid("the text cannot be read past an earlier fault");
  skipBlanksAndComments();
  LayoutToken token;
  token.line = line_;
  if (pos_ >= text_.size()) return token;
  // Any token on this line prevents a later '#' on the same line from being treated as a comment.
  atLineStart_ = false;
  const char c = text_[pos_];
  if (isLetter(c)) {
    token = readIdentifier();
  } else if (isDigit(c) || (c == '-' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
    token = readInteger();
  } else if (c == '\'') {
    token = readString();
  } else if (c == '=' || c == ':' || c == '(' || c == ')') {
    token.kind = LayoutToken::Kind::Symbol;
    token.text = std::string(1, c);
    ++pos_;
  } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
    // Control characters are reported by their byte value, for example '\0' gives "unexpected
    // control character 0".
    token =
        invalid("unexpected control character " + std::to_string(static_cast<unsigned char>(c)));
  } else {
    size_t end = pos_;
    // Takes the whole code point, so the message shows a complete character rather than a single
    // byte of it.
    base::nextCodePoint(text_, end);
    token = invalid("unexpected character '" + std::string(text_.substr(pos_, end - pos_)) + "'");
  }
  if (token.kind == LayoutToken::Kind::Invalid) failed_ = true;
  return token;
}

LayoutToken LayoutTokenizer::readIdentifier() {
  LayoutToken token;
  token.kind = LayoutToken::Kind::Identifier;
  token.line = line_;
  const size_t start = pos_;
  for (;;) {
    while (pos_ < text_.size() && (isLetter(text_[pos_]) || isDigit(text_[pos_]))) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      // Each dot must be followed by a letter. "Font.Name" reads as one identifier, while "Font."
      // or "Font.1" fails with "a name part is missing after 'Font.'".
      if (pos_ >= text_.size() || !isLetter(text_[pos_])) {
        return invalid("a name part is missing after '" +
                       excerpt(text_.substr(start, pos_ - start)) + "'");
      }
      continue;
    }
    break;
  }
  token.text = std::string(text_.substr(start, pos_ - start));
  return token;
}

LayoutToken LayoutTokenizer::readInteger() {
  LayoutToken token;
  token.kind = LayoutToken::Kind::Integer;
  token.line = line_;
  const size_t start = pos_;
  if (text_[pos_] == '-') ++pos_;
  while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
  const std::string_view digits = text_.substr(start, pos_ - start);
  // A letter or a dot directly after the digits makes the token malformed, for example "12px"
  // gives "malformed number starting '12'".
  if (pos_ < text_.size() && (isLetter(text_[pos_]) || text_[pos_] == '.')) {
    return invalid("malformed number starting '" + excerpt(digits) + "'");
  }
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), token.integer);
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return invalid("number " + excerpt(digits) + " out of range");
  }
  token.text = std::string(digits);
  return token;
}

LayoutToken LayoutTokenizer::readString() {
  LayoutToken token;
  token.kind = LayoutToken::Kind::String;
  token.line = line_;
  ++pos_;  // opening quote
  for (;;) {
    // A string may not span lines. A missing closing quote before a newline, a carriage return or
    // the end of the text fails.
    if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
      return invalid("unterminated string");
    }
    const char c = text_[pos_++];
    if (c == '\'') {
      // A doubled quote stands for one quote, so 'It''s' reads as It's.
      if (pos_ < text_.size() && text_[pos_] == '\'') {
        token.text += '\'';
        ++pos_;
        continue;
      }
      return token;
    }
    // Bytes are copied unchanged, so UTF-8 text inside strings passes through as it is.
    token.text += c;
  }
}

}  // namespace runtime
