// Base64 as the encryption descriptor writes it: what an encoder makes reads back, and
// anything else is refused.

#include "jet/crypto/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/testing/office_encryption.h"

namespace jet {
namespace {

std::vector<uint8_t> pattern(size_t length) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 0xF1);
  return bytes;
}

TEST(Base64Test, WhatAnEncoderWritesReadsBack) {
  // The vectors of RFC 4648, then every length over all three padding forms.
  EXPECT_EQ(testing::base64({'f', 'o', 'o', 'b', 'a', 'r'}), "Zm9vYmFy");
  EXPECT_EQ(testing::base64({'f', 'o', 'o', 'b'}), "Zm9vYg==");
  EXPECT_EQ(testing::base64({'f', 'o', 'o', 'b', 'a'}), "Zm9vYmE=");
  for (size_t length = 0; length <= 70; ++length) {
    SCOPED_TRACE(length);
    const auto bytes = pattern(length);
    const std::string text = testing::base64(bytes);
    EXPECT_EQ(decodeBase64(text), bytes);
    // Line breaks and spaces, as an encoder that wraps its lines writes them.
    std::string wrapped;
    for (size_t i = 0; i < text.size(); ++i)
      wrapped += (i % 5 == 4 ? "\r\n " : "") + text.substr(i, 1);
    EXPECT_EQ(decodeBase64(wrapped), bytes);
  }
}

TEST(Base64Test, BrokenTextIsRefused) {
  const std::string good = testing::base64(pattern(32));  // 44 digits, one '='
  ASSERT_EQ(decodeBase64(good), pattern(32));
  for (size_t length = 1; length < good.size(); ++length) {
    if (length % 4 == 0) continue;  // a whole group less: shorter, but base64
    EXPECT_FALSE(decodeBase64(good.substr(0, length))) << "cut at " << length;
  }
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"URL-safe digit '-'", "Zm9-YmFy"},
      {"URL-safe digit '_'", "Zm9_YmFy"},
      {"a dot", "Zm9v.mFy"},
      {"a NUL", std::string("Zm9v\0mFy", 8)},
      {"a byte above ASCII", "Zm9v\xC3\xA9mF"},
      {"padding in the middle", "Zg==Zm9v"},
      {"a digit after the padding", "Zm9vYg=a"},
      {"three padding characters", "Zm9vY==="},
      {"padding alone", "===="},
      {"one '='", "="},
      {"too much padding for the digits", "Zm9v=="},
      {"too little padding", "Zm9vYg="},
      {"no padding", "Zm9vYg"},
      {"one digit in the last group", "Zm9vY"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decodeBase64(c.text)) << c.what;
  }
}

}  // namespace
}  // namespace jet
