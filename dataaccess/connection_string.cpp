/*
 * Splits connection-string text into an ordered list of key/value entries, lets callers look up,
 * replace and remove keys, and writes the list back as text that parses to the same entries. Parse
 * faults go through fail, which builds the message with connectionStringFault and throws Error
 * with kBadConnectionString. Values whose key isPasswordKey accepts are passed to base::wipe
 * before assignment, set, remove or the destructor overwrites or drops them.
 */
#include "dataaccess/connection_string.h"

#include <algorithm>

#include "base/secret.h"
#include "base/utf.h"
#include "dataaccess/connection_string_fault.h"
#include "dataaccess/error.h"
#include "dataaccess/error_codes.h"

namespace dataaccess {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The message is built by connectionStringFault from the whole text and a byte position, so
// callers pass where the faulty part starts rather than text of their own.
[[noreturn]] void fail(std::string_view text, size_t position, std::string_view what) {
  throw Error(connectionStringFault(text, position, what), codes::kBadConnectionString);
}

}  // namespace

ConnectionString ConnectionString::parse(std::string_view text) {
  ConnectionString result;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t segmentStart = pos;
    // The key runs to the first "=" of the segment.
    size_t equals = pos;
    while (equals < text.size() && text[equals] != '=' && text[equals] != ';') ++equals;
    const std::string_view key = trim(text.substr(pos, equals - pos));
    // Reaching ";" or the end before any "=" means the segment has no value. Blank segments are
    // skipped and anything else fails. For "Provider" alone the fault names the key through
    // quotedKey, which never shows a password key.
    if (equals >= text.size() || text[equals] == ';') {
      if (!key.empty()) fail(text, segmentStart, quotedKey(key) + " has no '='");
      // When equals is at the end, pos becomes size + 1 and the loop ends.
      pos = equals + 1;  // an empty segment, e.g. a trailing ";"
      continue;
    }
    // Covers "=value" and " = x": the trimmed key is empty, and the fault points at the segment's
    // first byte.
    if (key.empty()) fail(text, segmentStart, "a value without a key");

    pos = equals + 1;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    std::string value;
    if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) {
      const char quote = text[pos];
      const size_t opening = pos++;
      bool closed = false;
      while (pos < text.size()) {
        if (text[pos] == quote) {
          // A doubled quote stands for one quote and does not close the value, so 'it''s' yields
          // it's.
          if (pos + 1 < text.size() && text[pos + 1] == quote) {
            value += quote;
            pos += 2;
            continue;
          }
          ++pos;
          closed = true;
          break;
        }
        value += text[pos++];
      }
      if (!closed) fail(text, opening, "unterminated quoted value");
      while (pos < text.size() && isBlank(text[pos])) ++pos;
      // Only blanks may follow the closing quote before ";" or the end. In "'a' b;" the fault
      // points at the b.
      if (pos < text.size() && text[pos] != ';') fail(text, pos, "text after a quoted value");
    } else {
      // find gives npos when no ";" follows, and min clamps that to the end. Everything after the
      // first "=" up to here is the value, so "a=b" stays whole.
      const size_t end = std::min(text.find(';', pos), text.size());
      value = std::string(trim(text.substr(pos, end - pos)));
      pos = end;
    }
    result.entries_.push_back({std::string(key), std::move(value)});
    // Skips the ";" that ended the value. At the end of the text pos stays at size, so the loop
    // stops.
    if (pos < text.size()) ++pos;  // the ";"
  }
  return result;
}

bool isPasswordKey(std::string_view key) {
  std::string lower(key);
  // Lowercases ASCII letters only, then looks for "password" or "pwd" anywhere in the key, so
  // "PWD" and "User Password" both count.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("password") != std::string::npos || lower.find("pwd") != std::string::npos;
}

ConnectionString& ConnectionString::operator=(const ConnectionString& other) {
  if (this != &other) {
    // The old values are wiped first, since replacing the vector would otherwise destroy them
    // unwiped.
    wipePasswords();
    entries_ = other.entries_;
  }
  return *this;
}

ConnectionString& ConnectionString::operator=(ConnectionString&& other) noexcept {
  if (this != &other) {
    wipePasswords();
    entries_ = std::move(other.entries_);
  }
  return *this;
}

ConnectionString::~ConnectionString() { wipePasswords(); }

void ConnectionString::wipePasswords() noexcept {
  for (Entry& entry : entries_) {
    if (isPasswordKey(entry.key)) base::wipe(entry.value);
  }
}

std::optional<std::string> ConnectionString::find(std::string_view key) const {
  // Searches from the back so that the last of repeated keys wins.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (base::equalsIgnoringCase(it->key, key)) return it->value;
  }
  return std::nullopt;
}

void ConnectionString::set(std::string_view key, std::string value) {
  auto first = std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return base::equalsIgnoringCase(e.key, key); });
  if (first == entries_.end()) {
    entries_.push_back({std::string(key), std::move(value)});
    return;
  }
  // Every entry with this key, the first included, is wiped before the first takes the new value
  // and the rest are erased.
  if (isPasswordKey(key)) {
    for (auto it = first; it != entries_.end(); ++it) {
      if (base::equalsIgnoringCase(it->key, key)) base::wipe(it->value);
    }
  }
  first->value = std::move(value);
  // remove_if starts after first, so the kept entry keeps its place and its original key spelling.
  // set("provider", "Q") leaves the key "Provider".
  entries_.erase(
      std::remove_if(first + 1, entries_.end(),
                     [&](const Entry& e) { return base::equalsIgnoringCase(e.key, key); }),
      entries_.end());
}

void ConnectionString::remove(std::string_view key) {
  if (isPasswordKey(key)) {
    for (Entry& entry : entries_) {
      if (base::equalsIgnoringCase(entry.key, key)) base::wipe(entry.value);
    }
  }
  std::erase_if(entries_, [&](const Entry& e) { return base::equalsIgnoringCase(e.key, key); });
}

std::string ConnectionString::toString() const {
  std::string out;
  for (const auto& entry : entries_) {
    if (!out.empty()) out += ';';
    out += entry.key;
    out += '=';
    // Quotes a value that holds ";" or either quote, or that starts or ends with a blank, since
    // parse would split, unquote or trim it. An empty value is written bare and reads back empty.
    const bool needsQuotes =
        entry.value.find_first_of(";'\"") != std::string::npos ||
        (!entry.value.empty() && (isBlank(entry.value.front()) || isBlank(entry.value.back())));
    if (!needsQuotes) {
      out += entry.value;
      continue;
    }
    out += '"';
    for (char c : entry.value) {
      // Doubles each '"' inside the double-quoted value, which is the form parse reads back as
      // one.
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// No value at all is false. "1" and "-1" are compared exactly.
bool isTrueSetting(const std::optional<std::string>& value) {
  if (!value) return false;
  return base::equalsIgnoringCase(*value, "true") || base::equalsIgnoringCase(*value, "yes") ||
         *value == "1" || *value == "-1";
}

}  // namespace dataaccess
