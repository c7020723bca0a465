#pragma once
// While a modal box is up, the program's other windows take no input.

#include <vector>

#include "win32/handles.h"

namespace win32 {

class ModalScope {
 public:
  // Disables every visible, enabled top-level window of this thread except `boxOwner`,
  // which the box itself disables and re-enables (so the system reactivates it when the
  // box goes away rather than another program's window).
  explicit ModalScope(WindowHandle boxOwner);
  // Re-enables what it disabled and gives the activation back to the window that had it.
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

  // Re-enables the windows early, before the box is destroyed, so the activation can return
  // to them; the destructor then only reactivates the window that was active before.
  void enableAgain();

 private:
  WindowHandle boxOwner_;
  WindowHandle previouslyActive_;
  std::vector<WindowHandle> disabled_;
  bool enabledAgain_ = false;
};

}  // namespace win32
