#include "win32/modal_scope.h"

#include <windows.h>

namespace win32 {

namespace {

BOOL CALLBACK disableOne(HWND window, LPARAM context) {
  auto& scope = *reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(context);
  if (window != scope.first && IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    scope.second->push_back(window);
  }
  return TRUE;
}

}  // namespace

ModalScope::ModalScope(WindowHandle boxOwner)
    : boxOwner_(boxOwner), previouslyActive_(GetActiveWindow()) {
  std::pair<HWND, std::vector<HWND>*> context{boxOwner_, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), disableOne, reinterpret_cast<LPARAM>(&context));
}

void ModalScope::enableAgain() {
  if (enabledAgain_) return;
  enabledAgain_ = true;
  for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) {
    if (IsWindow(*it)) EnableWindow(*it, TRUE);
  }
}

ModalScope::~ModalScope() {
  enableAgain();
  if (previouslyActive_ && IsWindow(previouslyActive_) && IsWindowVisible(previouslyActive_) &&
      IsWindowEnabled(previouslyActive_)) {
    // The box has just been closed by the user, so the program is in front, or nothing is
    // while the window system moves its focus: the window comes back to the front then, not
    // only active inside a program that no longer gets the keys.
    HWND front = GetForegroundWindow();
    if (!front || GetWindowThreadProcessId(front, nullptr) == GetCurrentThreadId()) {
      SetForegroundWindow(previouslyActive_);
    } else {
      SetActiveWindow(previouslyActive_);
    }
  }
}

}  // namespace win32
