#include "base/secret.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

TEST(Secret, ComparesWholeTextsOnly) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"password", "password", true},  {"", "", true},
      {"password", "Password", false},  // case counts
      {"password", "passwor", false},   // a prefix is not the password
      {"pass", "pass\0"s, false},       // nor is it with a NUL added
      {"密码", "密码", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(base::equalInConstantTime(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Secret, WipingClearsEveryReservedByte) {
  std::string text(100, 'x');
  text.resize(10);  // the other 90 reserved bytes still hold 'x'
  const size_t capacity = text.capacity();
  base::wipe(text);
  EXPECT_TRUE(text.empty());
  for (size_t i = 0; i < capacity; ++i) ASSERT_EQ(text.data()[i], '\0') << i;

  base::SecretText secret("a long password that is not stored inline");
  base::SecretText moved(std::move(secret));
  EXPECT_EQ(moved.text(), "a long password that is not stored inline");
  EXPECT_TRUE(secret.empty());  // NOLINT(bugprone-use-after-move): moving empties and wipes
}

}  // namespace
