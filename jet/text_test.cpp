#include "jet/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace jet {
namespace {

std::string jet4(std::vector<uint8_t> bytes) {
  std::string out = "left over";
  decodeJet4Text(bytes, out);
  return out;
}

TEST(TextTest, Ucs2AndCompressedForms) {
  EXPECT_EQ(jet4({}), "");
  EXPECT_EQ(jet4({'A', 0, 0x1C, 0x04}), "AМ");  // U+041C
  // A surrogate pair joins into one code point; a lone surrogate becomes U+FFFD.
  EXPECT_EQ(jet4({0x3D, 0xD8, 0x00, 0xDE}), "😀");
  EXPECT_EQ(jet4({0x3D, 0xD8}), "\xEF\xBF\xBD");
  // A trailing odd byte is no character.
  EXPECT_EQ(jet4({'o', 0, 'k', 0, 'x'}), "ok");
  // Compressed: Latin-1 bytes, 0x00 toggles to UCS-2 and back.
  EXPECT_EQ(jet4({0xFF, 0xFE, 0xFC, 'm', 'l'}), "üml");
  EXPECT_EQ(jet4({0xFF, 0xFE, 'a', 0x00, 0x1C, 0x04, 0x00, 'b'}), "aМb");
  EXPECT_EQ(jet4({0xFF, 0xFE}), "");
}

}  // namespace
}  // namespace jet
