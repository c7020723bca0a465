// Code pages through iconv: what Linux and other POSIX systems make of undefined bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/code_page.h"

namespace jet {
namespace {

std::string decode(uint32_t codePage, std::vector<uint8_t> bytes) {
  std::string out;
  CodePage(codePage).decode(bytes, out);
  return out;
}

TEST(CodePagePosixTest, UndefinedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(decode(1252, {'x', 0x81, 'y'}), "x\xEF\xBF\xBDy");
  // A lead byte without its trail byte at the end.
  EXPECT_EQ(decode(936, {'x', 0xB1}), "x\xEF\xBF\xBD");
}

TEST(CodePagePosixTest, SystemAnsiCodePageIsWesternEuropean) {
  EXPECT_EQ(systemAnsiCodePage(), 1252u);
}

}  // namespace
}  // namespace jet
