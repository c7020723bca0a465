#pragma once
// Connection strings: "Key=Value" pairs separated by ";". Keys are matched without regard
// to case, keys and values are trimmed, a value may be quoted with ' or " (the quote
// doubled inside stands for itself), and keys we do not know are kept.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dataaccess {

class ConnectionString {
 public:
  struct Entry {
    std::string key;
    std::string value;
    bool operator==(const Entry&) const = default;
  };

  ConnectionString() = default;
  // Values of password keys are wiped from memory when replaced, removed or destroyed.
  ConnectionString(const ConnectionString&) = default;
  ConnectionString(ConnectionString&&) noexcept = default;
  ConnectionString& operator=(const ConnectionString& other);
  ConnectionString& operator=(ConnectionString&& other) noexcept;
  ~ConnectionString();
  // Throws dataaccess::Error (bad connection string) naming the faulty part and where it
  // is; the message never shows a password and stays short however long the text.
  static ConnectionString parse(std::string_view text);

  // In the order written, repeated keys included.
  const std::vector<Entry>& entries() const { return entries_; }
  // The value of the last entry with this key.
  std::optional<std::string> find(std::string_view key) const;
  // Replaces every entry with this key by one at the place of the first (or at the end).
  void set(std::string_view key, std::string value);
  void remove(std::string_view key);

  // "Key=Value;Key=Value"; values that would not read back unchanged are quoted.
  std::string toString() const;

 private:
  void wipePasswords() noexcept;

  std::vector<Entry> entries_;
};

// Keys whose value is a password: every key that names one, in any case ("Password", "Pwd",
// "Jet OLEDB:Database Password", "Jet OLEDB:New Database Password", ...).
bool isPasswordKey(std::string_view key);

// True for "True", "Yes", "1" and "-1" in any case; anything else (or no value) is false.
bool isTrueSetting(const std::optional<std::string>& value);

}  // namespace dataaccess
