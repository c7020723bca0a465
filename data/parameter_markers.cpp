#include "data/parameter_markers.h"

namespace data {

namespace {

// Letters, digits, "_" and every byte of a non-ASCII UTF-8 character.
bool isNameByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') ||
         (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

char closingQuoteFor(char c) {
  switch (c) {
    case '\'': return '\'';
    case '"': return '"';
    case '[': return ']';
    case '#': return '#';
    default: return 0;
  }
}

}  // namespace

ScannedStatement scanParameterMarkers(std::string_view statement) {
  ScannedStatement result;
  result.text.reserve(statement.size());
  size_t pos = 0;
  while (pos < statement.size()) {
    const char c = statement[pos];
    if (const char closing = closingQuoteFor(c)) {
      // Quoted text is copied as it is, up to its closing quote (or the end).
      const size_t end = statement.find(closing, pos + 1);
      const size_t stop = end == std::string_view::npos ? statement.size() : end + 1;
      result.text.append(statement, pos, stop - pos);
      pos = stop;
      continue;
    }
    if (c == ':' && pos + 1 < statement.size() && statement[pos + 1] == ':') {
      result.text += "::";  // not a marker
      pos += 2;
      continue;
    }
    if (c == ':' && pos + 1 < statement.size() && isNameByte(statement[pos + 1])) {
      size_t end = pos + 1;
      while (end < statement.size() && isNameByte(statement[end])) ++end;
      result.names.emplace_back(statement.substr(pos + 1, end - pos - 1));
      result.text += '?';
      pos = end;
      continue;
    }
    result.text += c;
    ++pos;
  }
  return result;
}

}  // namespace data
