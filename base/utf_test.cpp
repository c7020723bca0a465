#include "base/utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf, RoundTripsChineseAndAstralText) {
  const std::string text = "人口表 a\xF0\x9F\x98\x80";
  const std::u16string wide = base::utf8ToUtf16(text);
  EXPECT_EQ(wide, std::u16string(u"人口表 a\U0001F600"));
  EXPECT_EQ(base::utf16ToUtf8(wide), text);
}

TEST(Utf, BrokenInputBecomesReplacementCharacters) {
  struct Case {
    std::string input;
    std::u16string expected;
  };
  const Case cases[] = {
      {"\xC3", u"\uFFFD"},          // truncated sequence
      {"\xC0\xAF", u"\uFFFD"},      // overlong
      {"\xED\xA0\x80", u"\uFFFD"},  // encoded surrogate
      {"a\xFFz", u"a\uFFFDz"},
  };
  for (const auto& c : cases) EXPECT_EQ(base::utf8ToUtf16(c.input), c.expected) << c.input;
  EXPECT_EQ(base::utf16ToUtf8(std::u16string(1, char16_t(0xD800))),
            "\xEF\xBF\xBD");  // lone surrogate
}

TEST(Utf, ComparesWithoutRegardToCase) {
  EXPECT_TRUE(base::equalsIgnoringCase("人口总数", "人口总数"));
  EXPECT_TRUE(base::equalsIgnoringCase("Table1", "TABLE1"));
  EXPECT_TRUE(base::equalsIgnoringCase("ÄÖÜ", "äöü"));
  EXPECT_TRUE(base::equalsIgnoringCase("ΣΟΦΙΑ", "σοφια"));
  EXPECT_TRUE(base::equalsIgnoringCase("Москва", "МОСКВА"));
  EXPECT_FALSE(base::equalsIgnoringCase("人口", "人口总数"));
  EXPECT_FALSE(base::equalsIgnoringCase("abc", "abd"));
}

}  // namespace
