#pragma once
// A component with a native window: a place, a size and a caption.

#include <string>

#include "runtime/component.h"
#include "win32/handles.h"
#include "win32/scaling.h"

namespace win32 {

class TControl : public runtime::TComponent {
 public:
  using TComponent::TComponent;

  // Stored settings: Left, Top, Width, Height, Caption; the rest goes to TComponent.
  void setProperty(std::string_view property, const runtime::LayoutValue& value,
                   runtime::LayoutReader& reader) override;

  // Position and size as designed (or scaled); the native window takes them when created.
  const Bounds& bounds() const { return bounds_; }
  void setBounds(const Bounds& bounds) { bounds_ = bounds; }

  const std::string& caption() const { return caption_; }
  // Also retitles the native window if it exists.
  void setCaption(std::string caption);

  // The native window, or nullptr before it is created and after it is destroyed.
  WindowHandle handle() const { return handle_; }

 protected:
  WindowHandle handle_ = nullptr;

 private:
  Bounds bounds_;
  std::string caption_;
};

}  // namespace win32
