#include "values/guid.h"

#include <gtest/gtest.h>

namespace jet {
namespace {

TEST(GuidText, BothWaysWithTheFirstThreeGroupsLittleEndian) {
  Guid guid;
  for (int i = 0; i < 16; ++i) guid.bytes[i] = static_cast<uint8_t>(i * 17);
  const std::string text = "{33221100-5544-7766-8899-AABBCCDDEEFF}";
  EXPECT_EQ(guidText(guid), text);
  EXPECT_EQ(guidFromText(text), guid);
  EXPECT_EQ(guidFromText("{33221100-5544-7766-8899-aabbccddeeff}"), guid);
}

TEST(GuidText, OtherTextsAreNoGuid) {
  const char* notGuids[] = {
      "",
      "33221100-5544-7766-8899-AABBCCDDEEFF",
      "{3322110-05544-7766-8899-AABBCCDDEEFF}",
      "{33221100-5544-7766-8899-AABBCCDDEEFG}",
      "{33221100-5544-7766-8899-AABBCCDDEEFF",
      "{33221100-5544-7766-8899-AABBCCDDEEFF}}",
      "{33221100-5544-7766-8899+AABBCCDDEEFF}",
      "{+3221100-5544-7766-8899-AABBCCDDEEFF}",
  };
  for (const char* text : notGuids) EXPECT_FALSE(guidFromText(text)) << text;
}

}  // namespace
}  // namespace jet
