// Code pages through the system (MultiByteToWideChar): undefined bytes read as Windows itself
// reads them, which is how Access shows the same text on the same machine.
#include <windows.h>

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

TEST(CodePageWindowsTest, UndefinedBytesReadAsTheSystemReadsThem) {
  // Windows maps 1252's five unassigned bytes to the C1 controls of the same number.
  EXPECT_EQ(decode(1252, {'x', 0x81, 'y'}), "x\xC2\x81y");
  EXPECT_EQ(decode(1252, {0x8D, 0x8F, 0x90, 0x9D}), "\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  // A lead byte without its trail byte at the end becomes the code page's default character.
  EXPECT_EQ(decode(936, {'x', 0xB1}), "x?");
}

TEST(CodePageWindowsTest, LongDoubleByteTextConvertsWhole) {
  // 3,000 characters: more than any fixed buffer a conversion might use.
  std::vector<uint8_t> bytes;
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    bytes.insert(bytes.end(), {0xB1, 0xE0, 0xC2, 0xEB, 'x'});
    expected += "编码x";
  }
  EXPECT_EQ(decode(936, bytes), expected);
}

TEST(CodePageWindowsTest, SystemAnsiCodePageIsTheSystems) {
  EXPECT_EQ(systemAnsiCodePage(), GetACP());
}

}  // namespace
}  // namespace jet
