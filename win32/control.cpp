/*
 * Reads a control's stored place, size and caption, keeping each number within bounds. Every other
 * setting is passed on to TComponent. A caption set while the native window exists also retitles
 * that window.
 */
#include "win32/control.h"

#include <windows.h>

#include "win32/stored_setting.h"
#include "win32/wide.h"

namespace win32 {

namespace {
// Generous limits that still keep every sum of position and size inside an int.
constexpr int kMaxPosition = 1'000'000;
// Positions lie within ±1,000,000 and sizes within 0..1,000,000, so left + width is at most
// 2,000,000.
constexpr int kMaxSize = 1'000'000;
}  // namespace

void TControl::setProperty(std::string_view property, const runtime::LayoutValue& value,
                           runtime::LayoutReader& reader) {
  if (isProperty(property, "Left")) {
    bounds_.left = storedInteger(value, -kMaxPosition, kMaxPosition);
  } else if (isProperty(property, "Top")) {
    bounds_.top = storedInteger(value, -kMaxPosition, kMaxPosition);
  } else if (isProperty(property, "Width")) {
    bounds_.width = storedInteger(value, 0, kMaxSize);
  } else if (isProperty(property, "Height")) {
    bounds_.height = storedInteger(value, 0, kMaxSize);
  } else if (isProperty(property, "Caption")) {
    setCaption(value.asString());
  } else {
    // A name none of the branches above recognises is handled by the base class.
    TComponent::setProperty(property, value, reader);
  }
}

void TControl::setCaption(std::string caption) {
  caption_ = std::move(caption);
  // Without a window only the string is kept; a window created later is given caption() by its
  // creator.
  if (handle_) SetWindowTextW(handle_, toWide(caption_).c_str());
}

}  // namespace win32
