#pragma once
// The event dispatch: every window procedure of ours runs its work through this, so a
// failure raised while a message is processed is shown in the handled-error box here and
// never unwinds through the system's frames. The loop then goes on.

#include <exception>

#include "win32/error_boxes.h"

namespace win32 {

template <class Result, class Handler>
Result dispatchGuarded(Handler&& handler, Result onFailure) noexcept {
  try {
    return handler();
  } catch (const std::exception& failure) {
    showHandledError(failure);
  } catch (...) {
    showHandledUnknownError();
  }
  return onFailure;
}

}  // namespace win32
