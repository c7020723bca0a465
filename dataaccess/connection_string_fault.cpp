#include "dataaccess/connection_string_fault.h"

#include <algorithm>
#include <vector>

#include "dataaccess/connection_string.h"

namespace dataaccess {

namespace {

// Bytes quoted on either side of the fault, and of a key named in the fault's text.
constexpr size_t kContextBefore = 40;
constexpr size_t kContextAfter = 40;
constexpr size_t kLongestKeyShown = 40;
constexpr std::string_view kHidden = "***";
constexpr std::string_view kCut = "...";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the value that starts at pos ends, read as the parser reads it but without failing:
// an unterminated quote runs to the end of the text, text after a closing quote to the next
// ";". A password may stand in either.
size_t valueEnd(std::string_view text, size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) {
    const char quote = text[pos++];
    while (pos < text.size()) {
      if (text[pos] != quote) {
        ++pos;
      } else if (pos + 1 < text.size() && text[pos + 1] == quote) {
        pos += 2;
      } else {
        ++pos;
        break;
      }
    }
  }
  return std::min(text.find(';', pos), text.size());
}

struct Range {
  size_t begin;
  size_t end;
};

// The parts of [from, to) that must not be shown: the value after every "=" whose key names
// a password, and a whole setting without "=" whose text names one. The key is the text
// since the last ";", "=" or quote, so a quote left open before a password setting does not
// hide it from this scan as it hides it from the parser. One pass, whatever the text.
std::vector<Range> hiddenParts(std::string_view text, size_t from, size_t to) {
  std::vector<Range> hidden;
  const auto hide = [&](size_t begin, size_t end) {
    if (begin < end && end > from && begin < to) hidden.push_back({begin, end});
  };
  size_t segment = 0;  // where the current setting starts
  size_t key = 0;      // where the text that a "=" would make a key starts
  bool hasEquals = false;
  for (size_t pos = 0; pos <= text.size();) {
    if (pos == text.size() || text[pos] == ';') {
      if (!hasEquals && isPasswordKey(text.substr(segment, pos - segment))) hide(segment, pos);
      segment = key = pos + 1;
      hasEquals = false;
      ++pos;
    } else if (text[pos] == '=') {
      hasEquals = true;
      if (isPasswordKey(text.substr(key, pos - key))) {
        const size_t end = valueEnd(text, pos + 1);
        hide(pos + 1, end);
        key = pos = end;  // at the ";" that ends the value, or the end of the text
      } else {
        key = ++pos;
      }
    } else {
      if (text[pos] == '\'' || text[pos] == '"') key = pos + 1;
      ++pos;
    }
  }
  return hidden;
}

}  // namespace

std::string connectionStringFault(std::string_view text, size_t position, std::string_view what) {
  position = std::min(position, text.size());
  const size_t character =
      1 + static_cast<size_t>(std::count_if(text.begin(), text.begin() + position,
                                            [](char c) { return !isContinuationByte(c); }));

  // The quoted window, widened to whole UTF-8 characters.
  size_t from = position > kContextBefore ? position - kContextBefore : 0;
  size_t to = std::min(text.size(), position + kContextAfter);
  while (from > 0 && isContinuationByte(text[from])) --from;
  while (to < text.size() && isContinuationByte(text[to])) ++to;

  std::string quoted(from > 0 ? kCut : "");
  const std::vector<Range> hidden = hiddenParts(text, from, to);
  auto next = hidden.begin();
  size_t pos = from;
  while (pos < to) {
    if (next != hidden.end() && pos >= next->begin) {
      quoted += kHidden;
      pos = next->end;
      ++next;
      continue;
    }
    const size_t stop = std::min(to, next != hidden.end() ? next->begin : to);
    quoted.append(text.substr(pos, stop - pos));
    pos = stop;
  }
  if (pos < text.size()) quoted += kCut;

  std::string message = "Format of the initialization string is not valid: ";
  message.append(what).append(" at character ").append(std::to_string(character));
  message.append(" of '").append(quoted).append("'");
  return message;
}

std::string quotedKey(std::string_view key) {
  if (isPasswordKey(key)) return "a setting naming a password";
  std::string shown = "'";
  if (key.size() <= kLongestKeyShown) {
    shown.append(key);
  } else {
    size_t end = kLongestKeyShown;
    while (end > 0 && isContinuationByte(key[end])) --end;
    shown.append(key.substr(0, end)).append(kCut);
  }
  return shown + "'";
}

}  // namespace dataaccess
