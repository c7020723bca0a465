#include "sql/number_text.h"

#include <limits>

#include "values/nearest_floating.h"

namespace sql {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether text at `at` starts with word, in any case (word in lower case).
bool startsWithWord(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// INF, INFINITY, NAN and NAN(letters, digits, '_') as the C library writes them; the
// parenthesis counts only when it closes.
NumberPrefix readInfinityOrNan(std::string_view text, size_t at) {
  if (startsWithWord(text, at, "nan")) {
    size_t end = at + 3;
    if (end < text.size() && text[end] == '(') {
      size_t close = end + 1;
      while (close < text.size() && (isLetterOrDigit(text[close]) || text[close] == '_')) ++close;
      if (close < text.size() && text[close] == ')') end = close + 1;
    }
    return {std::numeric_limits<double>::quiet_NaN(), end};
  }
  if (startsWithWord(text, at, "inf")) {
    const size_t end = at + (startsWithWord(text, at, "infinity") ? 8 : 3);
    return {std::numeric_limits<double>::infinity(), end};
  }
  return {};
}

}  // namespace

NumberPrefix readNumberPrefix(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  NumberPrefix read;
  if (const size_t length = jet::decimalNumberLength(text.substr(at)); length != 0) {
    // Beyond a Double this is infinity, and 0 when too close to 0.
    read = {jet::nearestDouble(text.substr(at, length)), at + length};
  } else {
    read = readInfinityOrNan(text, at);
    if (read.length == 0) return {};
  }
  if (negative) read.value = -read.value;
  return read;
}

}  // namespace sql
