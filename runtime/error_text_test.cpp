#include "runtime/error_text.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "base/utf.h"
#include "runtime/component.h"

namespace {

TEST(HandledErrorText, FullStopOnlyAfterCharactersAboveIt) {
  struct Case {
    const char* message;
    const char* text;
  };
  const Case cases[] = {
      {"Table missing", "Table missing."},
      {"Stop!", "Stop!"},
      {"x.", "x."},
      {"x)", "x)"},
      {"a '", "a '"},
      {"ends in a blank ", "ends in a blank "},
      {"minus -", "minus -"},   // '-' is just below '.'
      {"slash /", "slash /."},  // '/' is just above it
      {"7", "7."},
      {"", ""},
      {"找不到表", "找不到表."},
      {"ADOQuery1: Field '人口总数' not found", "ADOQuery1: Field '人口总数' not found."},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::handledErrorText(c.message), c.text) << c.message;
}

TEST(HandledErrorText, TakesTheMessageOfAnyStandardException) {
  EXPECT_EQ(runtime::handledErrorText(runtime::LayoutError("Layout damaged")), "Layout damaged.");
  EXPECT_EQ(runtime::handledErrorText(std::runtime_error("plain failure")), "plain failure.");
  EXPECT_EQ(runtime::failureKindName(runtime::LayoutError("x")), "LayoutError");
  EXPECT_EQ(runtime::failureKindName(std::bad_alloc()), "bad_alloc");
  EXPECT_EQ(runtime::failureKindName(std::out_of_range("x")), "out_of_range");
}

namespace outer::inner {
struct DeepFailure : std::runtime_error {
  DeepFailure() : std::runtime_error("deep") {}
};
}  // namespace outer::inner

template <typename T, int N>
struct TemplateFailure : std::runtime_error {
  TemplateFailure() : std::runtime_error("template") {}
};

struct global_failure : std::exception {};

std::string localFailureKind() {
  struct LocalFailure : std::exception {};
  return runtime::failureKindName(LocalFailure());
}

TEST(HandledErrorText, KindIsTheLastNameOfTheType) {
  EXPECT_EQ(runtime::failureKindName(outer::inner::DeepFailure()), "DeepFailure");
  EXPECT_EQ(runtime::failureKindName(TemplateFailure<outer::inner::DeepFailure, 12>()),
            "TemplateFailure");
  EXPECT_EQ(runtime::failureKindName(global_failure()), "global_failure");
  EXPECT_EQ(runtime::failureKindName(std::exception()), "exception");
  EXPECT_EQ(localFailureKind(), "LocalFailure");
}

TEST(StartupErrorText, FillsTheFormat) {
  EXPECT_EQ(runtime::startupErrorText("DataAccessError", "C:\\Apps\\population.exe", 0x1a2b,
                                      "Provider cannot be found"),
            "Exception DataAccessError in module population.exe at 00001A2B.\r\n"
            "Provider cannot be found.\r\n");
  // Only a full stop already there is kept alone; the handled-error rule differs.
  EXPECT_EQ(runtime::startupErrorText("E", "m.exe", 0, "Stop!"),
            "Exception E in module m.exe at 00000000.\r\nStop!.\r\n");
  EXPECT_EQ(runtime::startupErrorText("E", "m.exe", 0, "Done."),
            "Exception E in module m.exe at 00000000.\r\nDone.\r\n");
  EXPECT_EQ(runtime::startupErrorText("E", "m.exe", 0, ""),
            "Exception E in module m.exe at 00000000.\r\n\r\n");
  // An address past 32 bits keeps all its digits.
  EXPECT_EQ(runtime::startupErrorText("E", "m.exe", 0x123456789, "x"),
            "Exception E in module m.exe at 123456789.\r\nx.\r\n");
}

TEST(StartupErrorText, CutToLimitInUtf16UnitsWithoutSplittingCharacters) {
  const std::string head = "Exception E in module m.exe at 00000000.\r\n";
  const size_t room = runtime::kStartupErrorTextLimit - head.size();
  const auto units = [](const std::string& text) { return base::utf8ToUtf16(text).size(); };

  EXPECT_EQ(runtime::startupErrorText("E", "m.exe", 0, std::string(5000, 'x')),
            head + std::string(room, 'x'));

  // A character outside the BMP takes two units; with one left it is dropped whole.
  const std::string astral = "\xF0\x9F\x98\x80";
  const std::string dropped =
      runtime::startupErrorText("E", "m.exe", 0, std::string(room - 1, 'a') + astral + "zz");
  EXPECT_EQ(dropped, head + std::string(room - 1, 'a'));
  const std::string kept =
      runtime::startupErrorText("E", "m.exe", 0, std::string(room - 2, 'a') + astral + "zz");
  EXPECT_EQ(kept, head + std::string(room - 2, 'a') + astral);
  EXPECT_EQ(units(kept), runtime::kStartupErrorTextLimit);

  // A Chinese character is three bytes but one unit.
  const std::string chinese =
      runtime::startupErrorText("E", "m.exe", 0, std::string(room - 1, 'a') + "人口");
  EXPECT_EQ(chinese, head + std::string(room - 1, 'a') + "人");
  EXPECT_EQ(units(chinese), runtime::kStartupErrorTextLimit);

  // Short enough: untouched, the closing line break included.
  const std::string fits = runtime::startupErrorText("E", "m.exe", 0, std::string(room - 3, 'a'));
  EXPECT_EQ(fits, head + std::string(room - 3, 'a') + ".\r\n");
}

}  // namespace
