/*
 * Places the message dialog's text and button from the measured text and the spacing, and finds a
 * window origin centred on the screen but kept inside the work area.
 */
#include "win32/message_dialog_layout.h"

#include <algorithm>

namespace win32 {

MessageDialogLayout layoutMessageDialog(int textWidth, int textHeight,
                                        const MessageDialogSpacing& spacing) {
  textWidth = std::max(textWidth, 0);
  textHeight = std::max(textHeight, 0);
  MessageDialogLayout layout;
  const int contentWidth = std::max(textWidth, spacing.buttonWidth);
  // Capping the caption's wish before taking the max lets the text and button still widen the
  // dialog past maximumClientWidth: text 200 with margins of 12 gives 224 even when the cap is
  // 100.
  const int wished = std::min(spacing.minimumClientWidth, spacing.maximumClientWidth);
  layout.clientWidth = std::max(contentWidth + 2 * spacing.horizontalMargin, wished);
  layout.text = {spacing.horizontalMargin, spacing.verticalMargin, textWidth, textHeight};
  const int buttonTop = spacing.verticalMargin + textHeight + spacing.gap;
  layout.button = {(layout.clientWidth - spacing.buttonWidth) / 2, buttonTop, spacing.buttonWidth,
                   spacing.buttonHeight};
  layout.clientHeight = buttonTop + spacing.buttonHeight + spacing.verticalMargin;
  return layout;
}

int centredOrigin(int size, int screenSize, int areaStart, int areaSize) {
  const int centred = (screenSize - size) / 2;
  // The upper bound is applied first and the lower bound last, so an extent larger than the area
  // starts at areaStart: size 2000 on 1280 gives centred -360, then -720, then 0.
  return std::max(areaStart, std::min(centred, areaStart + areaSize - size));
}

}  // namespace win32
