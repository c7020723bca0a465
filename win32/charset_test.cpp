#include "win32/charset.h"

#include <gtest/gtest.h>

namespace win32 {
namespace {

TEST(CharsetNamed, WholeNamesWithoutRegardToCaseGiveTheSystemsValues) {
  const struct {
    const char* name;
    std::optional<uint8_t> value;
  } cases[] = {
      {"DEFAULT_CHARSET", 1},  // the window's stored font
      {"ANSI_CHARSET", 0},     // the first and the last value
      {"oem_charset", 255},      {"GB2312_CHARSET", 134}, {"KLINGON_CHARSET", std::nullopt},
      {"DEFAULT", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(charsetNamed(c.name), c.value) << c.name;
}

}  // namespace
}  // namespace win32
