#include "win32/message_dialog_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace win32 {
namespace {

// 8 dialog units of margin and gap, a 50 x 14 unit button, at MS Sans Serif 8 (6 x 13 pixels
// per 4 x 8 units, rounded).
constexpr MessageDialogSpacing kSpacing{12, 13, 13, 75, 23};

// The text at the top left, the button centred below it; never narrower than the button or
// the caption's minimum width.
TEST(LayoutMessageDialog, TextAtTheTopAndTheButtonCentredBelow) {
  constexpr int kUnbounded = std::numeric_limits<int>::max();
  const struct {
    const char* what;
    int textWidth, textHeight, minimumClientWidth, maximumClientWidth;
    int clientWidth, clientHeight;
    Bounds text, button;
  } cases[] = {
      {"two lines of text",
       200,
       26,
       0,
       kUnbounded,
       224,
       52 + 23 + 13,
       {12, 13, 200, 26},
       {74, 52, 75, 23}},
      {"text narrower than the button",
       12,
       13,
       0,
       kUnbounded,
       75 + 24,
       75,
       {12, 13, 12, 13},
       {12, 39, 75, 23}},
      {"a long caption", 12, 13, 301, kUnbounded, 301, 75, {12, 13, 12, 13}, {113, 39, 75, 23}},
      // 1,121 pixels of caption on a screen that leaves 1,018: the screen wins, the caption
      // is cut.
      {"a caption wider than the screen",
       12,
       13,
       1121,
       1018,
       1018,
       75,
       {12, 13, 12, 13},
       {471, 39, 75, 23}},
      {"a caption that just fits",
       12,
       13,
       1018,
       1018,
       1018,
       75,
       {12, 13, 12, 13},
       {471, 39, 75, 23}},
      {"the text and button are never cut for the caption's sake",
       200,
       26,
       1121,
       100,
       224,
       88,
       {12, 13, 200, 26},
       {74, 52, 75, 23}},
      {"no text", 0, 0, 0, kUnbounded, 99, 13 + 13 + 23 + 13, {12, 13, 0, 0}, {12, 26, 75, 23}},
      {"a negative measure counts as none",
       -5,
       -5,
       0,
       kUnbounded,
       99,
       62,
       {12, 13, 0, 0},
       {12, 26, 75, 23}},
  };
  for (const auto& c : cases) {
    MessageDialogSpacing spacing = kSpacing;
    spacing.minimumClientWidth = c.minimumClientWidth;
    spacing.maximumClientWidth = c.maximumClientWidth;
    const MessageDialogLayout layout = layoutMessageDialog(c.textWidth, c.textHeight, spacing);
    EXPECT_EQ(layout.clientWidth, c.clientWidth) << c.what;
    EXPECT_EQ(layout.clientHeight, c.clientHeight) << c.what;
    EXPECT_EQ(layout.text, c.text) << c.what;
    EXPECT_EQ(layout.button, c.button) << c.what;
  }
}

// Centred on the screen, then moved as little as needed into the work area.
TEST(CentredOrigin, CentresOnTheScreenInsideTheWorkArea) {
  const struct {
    const char* what;
    int size, screen, areaStart, areaSize, origin;
  } cases[] = {
      {"even room on both sides", 224, 1280, 0, 1280, 528},
      {"odd room: the extra pixel after", 225, 1280, 0, 1280, 527},
      {"as wide as the screen", 1024, 1024, 0, 1024, 0},
      {"wider than the screen: the caption stays reachable", 2000, 1280, 0, 1280, 0},
      {"a task bar on the left, the window fits beside it", 224, 1280, 60, 1220, 528},
      {"a task bar on the left, the window would reach under it", 1200, 1280, 100, 1180, 100},
      {"a task bar on the right, the window would reach under it", 1200, 1280, 0, 1180, 0},
      {"a task bar at the top, vertically", 700, 768, 40, 728, 40},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centredOrigin(c.size, c.screen, c.areaStart, c.areaSize), c.origin) << c.what;
  }
}

}  // namespace
}  // namespace win32
