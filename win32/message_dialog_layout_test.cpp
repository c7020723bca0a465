#include "win32/message_dialog_layout.h"

#include <gtest/gtest.h>

namespace win32 {
namespace {

// 8 dialog units of margin and gap, a 50 x 14 unit button, at MS Sans Serif 8 (6 x 13 pixels
// per 4 x 8 units, rounded).
constexpr MessageDialogSpacing kSpacing{12, 13, 13, 75, 23};

TEST(LayoutMessageDialog, TextAtTheTopButtonCentredBelow) {
  const MessageDialogLayout layout = layoutMessageDialog(200, 26, kSpacing);
  EXPECT_EQ(layout.clientWidth, 224);
  EXPECT_EQ(layout.text, (Bounds{12, 13, 200, 26}));
  EXPECT_EQ(layout.button, (Bounds{74, 52, 75, 23}));
  EXPECT_EQ(layout.clientHeight, 52 + 23 + 13);
}

TEST(LayoutMessageDialog, NarrowTextNeverMakesTheDialogNarrowerThanItsButton) {
  const MessageDialogLayout layout = layoutMessageDialog(12, 13, kSpacing);
  EXPECT_EQ(layout.clientWidth, 75 + 24);
  EXPECT_EQ(layout.button.left, 12);
  EXPECT_EQ(layout.text.width, 12);
}

TEST(LayoutMessageDialog, ALongCaptionWidensTheDialogAndTheButtonStaysCentred) {
  MessageDialogSpacing spacing = kSpacing;
  spacing.minimumClientWidth = 301;
  const MessageDialogLayout layout = layoutMessageDialog(12, 13, spacing);
  EXPECT_EQ(layout.clientWidth, 301);
  EXPECT_EQ(layout.text.left, 12);
  EXPECT_EQ(layout.button.left, 113);
}

TEST(LayoutMessageDialog, EmptyTextLeavesOnlyTheButton) {
  const MessageDialogLayout layout = layoutMessageDialog(0, 0, kSpacing);
  EXPECT_EQ(layout.text.height, 0);
  EXPECT_EQ(layout.button.top, 13 + 13);
  EXPECT_EQ(layout.clientHeight, 13 + 13 + 23 + 13);
}

TEST(CentredOrigin, CentresAndKeepsALargeWindowOnScreen) {
  EXPECT_EQ(centredOrigin(224, 1280), 528);
  EXPECT_EQ(centredOrigin(225, 1280), 527);
  EXPECT_EQ(centredOrigin(2000, 1280), 0);
}

}  // namespace
}  // namespace win32
