#pragma once
// Secrets (passwords and keys): memory that is cleared once it is no longer needed, and a
// comparison whose time does not depend on where two secrets differ.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Overwrites the bytes with zeros in a way the compiler may not leave out.
void wipe(void* data, size_t length) noexcept;
// Clears every byte the string has reserved, then empties it.
void wipe(std::string& text) noexcept;
void wipe(std::u16string& text) noexcept;

// True when both hold the same bytes. Takes the same time wherever they differ; only their
// lengths show.
bool equalInConstantTime(std::span<const uint8_t> a, std::span<const uint8_t> b) noexcept;
bool equalInConstantTime(std::string_view a, std::string_view b) noexcept;

// A text (UTF-8) that is wiped when it is replaced or destroyed.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text) : text_(text) {}
  SecretText(const SecretText& other) : text_(other.text_) {}
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { wipe(other.text_); }
  SecretText& operator=(const SecretText& other);
  SecretText& operator=(SecretText&& other) noexcept;
  ~SecretText() { wipe(text_); }

  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }
  bool operator==(const SecretText& other) const { return equalInConstantTime(text_, other.text_); }

 private:
  std::string text_;
};

// A fixed number of secret bytes (a derived key, a stored password), wiped when destroyed.
template <size_t N>
struct SecretBytes {
  std::array<uint8_t, N> bytes{};
  SecretBytes() = default;
  SecretBytes(const SecretBytes&) = default;
  SecretBytes& operator=(const SecretBytes&) = default;
  ~SecretBytes() { wipe(bytes.data(), bytes.size()); }
};

// Secret bytes of a length known only at run time, wiped when destroyed. Sized once: a
// vector that grows would leave copies behind.
struct SecretBuffer {
  std::vector<uint8_t> bytes;
  SecretBuffer() = default;
  explicit SecretBuffer(size_t length) : bytes(length) {}
  explicit SecretBuffer(std::span<const uint8_t> from) : bytes(from.begin(), from.end()) {}
  SecretBuffer(const SecretBuffer&) = default;
  SecretBuffer& operator=(const SecretBuffer& other) {
    if (this != &other) {
      wipe(bytes.data(), bytes.size());
      bytes = other.bytes;
    }
    return *this;
  }
  ~SecretBuffer() { wipe(bytes.data(), bytes.size()); }
  size_t size() const { return bytes.size(); }
  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }
  operator std::span<const uint8_t>() const { return bytes; }
  operator std::span<uint8_t>() { return bytes; }
};

}  // namespace base
