#pragma once
// Where the parts of the message dialog go, in pixels. Portable, so it is tested natively;
// the dialog measures its text and converts its dialog units, then asks this for the rest.

#include "win32/scaling.h"

namespace win32 {

struct MessageDialogSpacing {
  int horizontalMargin = 0;  // left and right of the text and the button
  int verticalMargin = 0;    // above the text and below the button
  int gap = 0;               // between the text and the button
  int buttonWidth = 0;
  int buttonHeight = 0;
  int minimumClientWidth = 0;  // e.g. room for the caption's text
};

struct MessageDialogLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  Bounds text;
  Bounds button;
};

// The text (already measured, wrapped) at the top left, the one button centred below it.
// The dialog is never narrower than its button or than spacing.minimumClientWidth.
MessageDialogLayout layoutMessageDialog(int textWidth, int textHeight,
                                        const MessageDialogSpacing& spacing);

// The left (or top) edge that centres an extent of `size` on a screen of `screenSize`; never
// off the screen's start, so a window larger than the screen keeps its caption reachable.
int centredOrigin(int size, int screenSize);

}  // namespace win32
