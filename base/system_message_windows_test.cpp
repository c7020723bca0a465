// The system's words fit inside our sentences, and an unknown code still says which it was.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/system_message.h"

namespace base {
namespace {

TEST(SystemMessage, KnownCodeComesWithoutTheLineBreakAndFullStop) {
  const std::string message = systemMessage(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(message.empty());
  for (const char last : {'\r', '\n', ' ', '.'}) EXPECT_NE(message.back(), last) << message;
  EXPECT_EQ(describeSystemError(ERROR_FILE_NOT_FOUND), message);
}

TEST(SystemMessage, UnknownCodeIsEmptyAndDescribedByItsNumber) {
  constexpr unsigned long kUnknown = 0x2FFFFFFF;
  EXPECT_EQ(systemMessage(kUnknown), "");
  EXPECT_EQ(describeSystemError(kUnknown), "Windows error 805306367");
}

}  // namespace
}  // namespace base
