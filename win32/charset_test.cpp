#include "win32/charset.h"

#include <gtest/gtest.h>

namespace win32 {
namespace {

TEST(CharsetNamed, KnownNamesWithoutRegardToCase) {
  EXPECT_EQ(charsetNamed("DEFAULT_CHARSET"), 1);
  EXPECT_EQ(charsetNamed("ANSI_CHARSET"), 0);
  EXPECT_EQ(charsetNamed("GB2312_CHARSET"), 134);
  EXPECT_EQ(charsetNamed("oem_charset"), 255);
  EXPECT_FALSE(charsetNamed("KLINGON_CHARSET"));
  EXPECT_FALSE(charsetNamed("DEFAULT"));
}

}  // namespace
}  // namespace win32
