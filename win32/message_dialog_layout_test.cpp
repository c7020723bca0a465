#include "win32/message_dialog_layout.h"

#include <gtest/gtest.h>

namespace win32 {
namespace {

// 8 dialog units of margin and gap, a 50 x 14 unit button, at MS Sans Serif 8 (6 x 13 pixels
// per 4 x 8 units, rounded).
constexpr MessageDialogSpacing kSpacing{12, 13, 13, 75, 23};

// The text at the top left, the button centred below it; never narrower than the button or
// the caption's minimum width.
TEST(LayoutMessageDialog, TextAtTheTopAndTheButtonCentredBelow) {
  const struct {
    const char* what;
    int textWidth, textHeight, minimumClientWidth;
    int clientWidth, clientHeight;
    Bounds text, button;
  } cases[] = {
      {"two lines of text", 200, 26, 0, 224, 52 + 23 + 13, {12, 13, 200, 26}, {74, 52, 75, 23}},
      {"text narrower than the button", 12, 13, 0, 75 + 24, 75, {12, 13, 12, 13}, {12, 39, 75, 23}},
      {"a long caption", 12, 13, 301, 301, 75, {12, 13, 12, 13}, {113, 39, 75, 23}},
      {"no text", 0, 0, 0, 99, 13 + 13 + 23 + 13, {12, 13, 0, 0}, {12, 26, 75, 23}},
      {"a negative measure counts as none", -5, -5, 0, 99, 62, {12, 13, 0, 0}, {12, 26, 75, 23}},
  };
  for (const auto& c : cases) {
    MessageDialogSpacing spacing = kSpacing;
    spacing.minimumClientWidth = c.minimumClientWidth;
    const MessageDialogLayout layout = layoutMessageDialog(c.textWidth, c.textHeight, spacing);
    EXPECT_EQ(layout.clientWidth, c.clientWidth) << c.what;
    EXPECT_EQ(layout.clientHeight, c.clientHeight) << c.what;
    EXPECT_EQ(layout.text, c.text) << c.what;
    EXPECT_EQ(layout.button, c.button) << c.what;
  }
}

TEST(CentredOrigin, CentresAndKeepsALargeWindowOnScreen) {
  EXPECT_EQ(centredOrigin(224, 1280), 528);
  EXPECT_EQ(centredOrigin(225, 1280), 527);
  EXPECT_EQ(centredOrigin(2000, 1280), 0);
}

}  // namespace
}  // namespace win32
