// Code pages, the same on every system; what a system does with bytes a code page leaves
// undefined is tested in code_page_posix_test.cpp and code_page_windows_test.cpp.
#include "jet/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/error.h"

namespace jet {
namespace {

std::string decode(uint32_t codePage, std::vector<uint8_t> bytes) {
  std::string out = "left over";
  CodePage(codePage).decode(bytes, out);
  return out;
}

TEST(CodePageTest, SingleAndDoubleByteCodePages) {
  EXPECT_EQ(decode(1252, {'a', 0x80, 0xE9, 0xA3}), "a€é£");
  EXPECT_EQ(decode(1251, {0xCC, 0xE8, 0xF0}), "Мир");
  EXPECT_EQ(decode(936, {'G', 'B', 'K', 0xB1, 0xE0, 0xC2, 0xEB}), "GBK编码");
  EXPECT_EQ(decode(936, {}), "");
}

TEST(CodePageTest, UnknownCodePageIsUnsupported) {
  try {
    CodePage page(12345);
    FAIL() << "code page 12345 accepted";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::Unsupported);
    EXPECT_NE(std::string(error.what()).find("12345"), std::string::npos);
  }
}

}  // namespace
}  // namespace jet
