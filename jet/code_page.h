#pragma once
// Decoding of 8-bit text (Jet 3) in a Windows code page to UTF-8.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace jet {

// The ANSI code page of the running system: GetACP() on Windows, 1252 elsewhere.
uint32_t systemAnsiCodePage();

class CodePage {
 public:
  // Throws jet::Error(Unsupported) if the system cannot convert from this code page.
  explicit CodePage(uint32_t number);
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  uint32_t number() const { return number_; }
  // Replaces out with the UTF-8 form of bytes. Bytes the code page does not define
  // become U+FFFD (or the system's substitute on Windows).
  void decode(std::span<const uint8_t> bytes, std::string& out) const;

 private:
  static constexpr char32_t kReplacement = 0xFFFD;
  [[noreturn]] static void throwUnavailable(uint32_t number);

  struct Converter;  // the system's conversion state, if it keeps one
  // Converts with the system; used for multi-byte code pages and to build the table.
  void convert(std::span<const uint8_t> bytes, std::string& out) const;

  struct Utf8Char {
    std::array<char, 4> bytes{};
    uint8_t length = 0;
  };
  uint32_t number_;
  bool multiByte_ = false;
  std::array<Utf8Char, 256> singleByte_{};  // every byte's text, for single-byte code pages
  std::unique_ptr<Converter> converter_;
};

}  // namespace jet
