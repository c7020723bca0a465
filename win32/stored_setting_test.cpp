/*
 * Tests the stored-setting readers through the real layout reader: a test component routes three
 * settings to them, and each bad value is checked to give one message that names the setting and
 * its line exactly once.
 */
#include "win32/stored_setting.h"

#include <gtest/gtest.h>

#include <string>

namespace win32 {
namespace {

// A root whose settings are read the way the window components read theirs.
class SettingsForm : public runtime::TComponent {
 public:
  SettingsForm() : TComponent(nullptr) {}
  std::string_view className() const override { return "TSettingsForm"; }
  void setProperty(std::string_view property, const runtime::LayoutValue& value,
                   runtime::LayoutReader& reader) override {
    // Settings this form does not handle fall through to the base reader.
    if (isProperty(property, "Left")) {
      left = storedInteger(value, -100, 100);
    } else if (isProperty(property, "Color")) {
      color = storedColor(value);
    } else if (isProperty(property, "Font.Charset")) {
      charset = storedCharset(value);
    } else {
      TComponent::setProperty(property, value, reader);
    }
  }
  int left = 0;
  Color color{};
  uint8_t charset = 0;
};

// Reads one setting on the second line of a minimal layout and returns the error text, or a marker
// when reading succeeds, so a value that is wrongly accepted fails the comparison.
std::string failureReading(const std::string& setting) {
  SettingsForm form;
  try {
    runtime::LayoutReader::read(form, "object Form1: TSettingsForm\n  " + setting + "\nend\n",
                                runtime::ClassRegistry());
  } catch (const runtime::LayoutError& error) {
    return error.message();
  }
  return "read without failure";
}

TEST(StoredSetting, ReadsValuesThatFit) {
  SettingsForm form;
  // "left" in lower case still sets Left, which exercises the case-insensitive match, and -100 is
  // the lower bound of the range, so it is accepted.
  runtime::LayoutReader::read(form,
                              "object Form1: TSettingsForm\n  left = -100\n  Color = clBtnFace\n  "
                              "Font.Charset = 134\nend\n",
                              runtime::ClassRegistry());
  EXPECT_EQ(form.left, -100);
  EXPECT_EQ(form.color, (Color{Color::Kind::System, 15}));
  EXPECT_EQ(form.charset, 134);
}

TEST(StoredSetting, AValueThatDoesNotFitNamesItsPlaceOnce) {
  const struct {
    std::string setting;
    std::string message;
  } cases[] = {
      {"Left = 101", "Form1.Left, line 2: expected a whole number from -100 to 100"},
      {"Left = 'x'", "Form1.Left, line 2: expected an integer, found a string"},
      {"Color = clPlaid",
       "Form1.Color, line 2: expected a colour such as clBtnFace or an RGB value"},
      {"Font.Charset = 256", "Form1.Font.Charset, line 2: expected a whole number from 0 to 255"},
      {"Font.Charset = NO_CHARSET",
       "Form1.Font.Charset, line 2: expected a character set such as DEFAULT_CHARSET"},
  };
  // Each expected message holds the place only once, so the reader adds the prefix and
  // rejectSetting does not.
  for (const auto& c : cases) EXPECT_EQ(failureReading(c.setting), c.message) << c.setting;
}

}  // namespace
}  // namespace win32
