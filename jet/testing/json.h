#pragma once
// A small JSON reader for the expected results that tests compare against (one document a
// line in .jsonl files). Numbers are kept as their text; a malformed document throws
// std::runtime_error with the offset.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/utf.h"

namespace jet::testing {

struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;

struct JsonNumber {
  std::string text;
};

struct Json {
  std::variant<std::monostate, bool, JsonNumber, std::string, JsonArray, JsonObject> value;

  bool isNull() const { return std::holds_alternative<std::monostate>(value); }
  const std::string& string() const { return std::get<std::string>(value); }
  const JsonArray& array() const { return std::get<JsonArray>(value); }
  const JsonObject& object() const { return std::get<JsonObject>(value); }
  // The member of an object, or null when it has none.
  const Json& operator[](const std::string& key) const {
    static const Json none;
    const auto& members = object();
    const auto found = members.find(key);
    return found == members.end() ? none : found->second;
  }
};

class JsonParser {
 public:
  static Json parse(std::string_view text) {
    JsonParser parser(text);
    Json json = parser.value();
    parser.skipSpace();
    if (parser.at_ != text.size()) parser.fail("text after the document");
    return json;
  }

 private:
  explicit JsonParser(std::string_view text) : text_(text) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
  }

  void skipSpace() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }

  char next() {
    if (at_ >= text_.size()) fail("unexpected end");
    return text_[at_++];
  }

  void expectWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) fail("unknown word");
    at_ += word.size();
  }

  Json value() {
    skipSpace();
    if (at_ >= text_.size()) fail("unexpected end");
    switch (text_[at_]) {
      case '{': return Json{object()};
      case '[': return Json{array()};
      case '"': return Json{string()};
      case 't': expectWord("true"); return Json{true};
      case 'f': expectWord("false"); return Json{false};
      case 'n': expectWord("null"); return Json{};
      default: return Json{number()};
    }
  }

  JsonObject object() {
    JsonObject members;
    ++at_;
    skipSpace();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return members;
    }
    for (;;) {
      skipSpace();
      if (at_ >= text_.size() || text_[at_] != '"') fail("a member name expected");
      std::string key = string();
      skipSpace();
      if (next() != ':') fail("':' expected");
      members[std::move(key)] = value();
      skipSpace();
      const char c = next();
      if (c == '}') return members;
      if (c != ',') fail("',' or '}' expected");
    }
  }

  JsonArray array() {
    JsonArray items;
    ++at_;
    skipSpace();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return items;
    }
    for (;;) {
      items.push_back(value());
      skipSpace();
      const char c = next();
      if (c == ']') return items;
      if (c != ',') fail("',' or ']' expected");
    }
  }

  uint32_t hex4() {
    uint32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = next();
      unit <<= 4;
      if (c >= '0' && c <= '9') {
        unit |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        unit |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        unit |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        fail("a hexadecimal digit expected");
      }
    }
    return unit;
  }

  std::string string() {
    std::string out;
    ++at_;
    for (;;) {
      const char c = next();
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      const char escaped = next();
      switch (escaped) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t code = hex4();
          if (code >= 0xD800 && code < 0xDC00) {
            if (next() != '\\' || next() != 'u') fail("a low surrogate expected");
            const uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("a low surrogate expected");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          base::appendUtf8(out, static_cast<char32_t>(code));
          break;
        }
        default: fail("unknown escape");
      }
    }
  }

  JsonNumber number() {
    const size_t start = at_;
    while (at_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
      ++at_;
    if (at_ == start) fail("a value expected");
    return JsonNumber{std::string(text_.substr(start, at_ - start))};
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace jet::testing
