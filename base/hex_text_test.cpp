#include "base/hex_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(HexText, DigitsWithZerosInFrontUpToTheMinimum) {
  EXPECT_EQ(upperHex(0), "0");
  EXPECT_EQ(upperHex(0, 4), "0000");
  EXPECT_EQ(upperHex(0x1F600, 4), "1F600");  // more digits than the minimum
  EXPECT_EQ(upperHex(0xC0FFEE, 8), "00C0FFEE");
  EXPECT_EQ(lowerHex(0x80004005, 8), "80004005");
  EXPECT_EQ(lowerHex(0xABCDEF), "abcdef");
  EXPECT_EQ(upperHex(UINT64_MAX), "FFFFFFFFFFFFFFFF");
}

}  // namespace
}  // namespace base
