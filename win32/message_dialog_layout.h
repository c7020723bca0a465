#pragma once
// Where the parts of the message dialog go, in pixels. Portable, so it is tested natively;
// the dialog measures its text and converts its dialog units, then asks this for the rest.

#include <limits>

#include "win32/scaling.h"

namespace win32 {

struct MessageDialogSpacing {
  int horizontalMargin = 0;  // left and right of the text and the button
  int verticalMargin = 0;    // above the text and below the button
  int gap = 0;               // between the text and the button
  int buttonWidth = 0;
  int buttonHeight = 0;
  int minimumClientWidth = 0;  // e.g. room for the caption's text
  // What the screen leaves room for: it bounds the caption's wish, so a long caption is
  // cut (the system draws it with an ellipsis), but never the text or the button.
  int maximumClientWidth = std::numeric_limits<int>::max();
};

struct MessageDialogLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  Bounds text;
  Bounds button;
};

// The text (already measured, wrapped) at the top left, the one button centred below it.
// The dialog is never narrower than its button, nor than spacing.minimumClientWidth as far
// as spacing.maximumClientWidth allows.
MessageDialogLayout layoutMessageDialog(int textWidth, int textHeight,
                                        const MessageDialogSpacing& spacing);

// The left (or top) edge that centres an extent of `size` on a screen of `screenSize`, moved
// as little as needed to lie inside the work area [areaStart, areaStart + areaSize) (the
// screen less the task bar); an extent larger than the area starts at its start, so the
// caption stays reachable.
int centredOrigin(int size, int screenSize, int areaStart, int areaSize);

}  // namespace win32
