#pragma once
// The two boxes through which a failure reaches the user.

#include <exception>

namespace win32 {

// The handled-error box: the failure's message (with the full-stop rule), the application
// title as caption, a stop icon, owned by the application window and modal to every window
// of the program. Returns when the user has pressed OK. Never throws.
void showHandledError(const std::exception& failure) noexcept;

// The start-up error box for a failure that escaped the entry code: no owner, task-modal,
// caption "Application Error", naming the failure's kind, module and code address.
void showStartupError(const std::exception& failure) noexcept;

// Both boxes for something thrown that is not a std::exception.
void showHandledUnknownError() noexcept;
void showStartupUnknownError() noexcept;

}  // namespace win32
