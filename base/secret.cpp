#include "base/secret.h"

#include <algorithm>
#include <atomic>

namespace base {

void wipe(void* data, size_t length) noexcept {
  // Writes through a volatile pointer are never dropped as dead stores.
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(data);
  for (size_t i = 0; i < length; ++i) bytes[i] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void wipe(std::string& text) noexcept {
  // Growing to the capacity stays in place and makes every reserved byte ours to clear.
  text.resize(text.capacity());
  wipe(text.data(), text.size());
  text.clear();
}

void wipe(std::u16string& text) noexcept {
  text.resize(text.capacity());
  wipe(text.data(), text.size() * sizeof(char16_t));
  text.clear();
}

bool equalInConstantTime(std::span<const uint8_t> a, std::span<const uint8_t> b) noexcept {
  // Every byte of the longer one is visited; a difference anywhere only sets bits.
  const size_t length = std::max(a.size(), b.size());
  uint8_t difference = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t x = i < a.size() ? a[i] : 0;
    const uint8_t y = i < b.size() ? b[i] : 0;
    difference = static_cast<uint8_t>(difference | (x ^ y));
  }
  const volatile uint8_t result = difference;
  return result == 0;
}

bool equalInConstantTime(std::string_view a, std::string_view b) noexcept {
  return equalInConstantTime(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(a.data()), a.size()),
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
}

SecretText& SecretText::operator=(const SecretText& other) {
  if (this != &other) {
    wipe(text_);
    text_ = other.text_;
  }
  return *this;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    wipe(text_);
    text_ = std::move(other.text_);
    wipe(other.text_);
  }
  return *this;
}

}  // namespace base
