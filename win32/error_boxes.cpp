/*
 * Shows a failure to the user in one of two message boxes and never lets an exception out. The
 * handled-error box takes its title and owner from the current application when there is one, and
 * otherwise a title built from the executable path. It runs inside a ModalScope on that owner. The
 * start-up box has no owner; it names the failure's kind, and the module and offset of the place
 * it was thrown from.
 */
#include "win32/error_boxes.h"

#include <windows.h>

#include <string>

#include "base/failure.h"
#include "runtime/application_title.h"
#include "runtime/error_text.h"
#include "win32/application.h"
#include "win32/modal_scope.h"
#include "win32/module_path.h"
#include "win32/throw_site.h"
#include "win32/wide.h"

namespace win32 {

namespace {

// Said when something not derived from std::exception was thrown: there is no message to show.
constexpr char kUnknownKind[] = "Exception";
constexpr char kUnknownMessage[] = "An unknown failure occurred";

// The text arrives fully built, so any failure here comes only from looking up the title, the
// conversion or the box itself, and the catch below swallows it.
void showHandledText(const std::string& text) noexcept {
  try {
    const TApplication* application = TApplication::current();
    const std::string title =
        application ? application->title() : runtime::applicationTitle(executablePath());
    HWND owner = application ? application->handle() : nullptr;
    ModalScope modal(owner);
    MessageBoxW(owner, toWide(text).c_str(), toWide(title).c_str(), MB_OK | MB_ICONSTOP);
  } catch (...) {
    // Out of memory while reporting a failure: nobody is left to tell.
  }
}

void showStartupText(std::string_view kind, const void* origin, std::string_view message) noexcept {
  try {
    std::string module;
    uintptr_t offset = 0;
    // When the origin lies inside a loaded module, module and offset are filled in; otherwise both
    // are replaced.
    if (!moduleContaining(origin, module, offset)) {
      // No recorded origin: name the executable, at its start.
      module = runtime::fileNameOf(executablePath());
      offset = 0;
    }
    const std::string text = runtime::startupErrorText(kind, module, offset, message);
    MessageBoxW(nullptr, toWide(text).c_str(), L"Application Error",
                MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  } catch (...) {
    // As above.
  }
}

}  // namespace

void showHandledError(const std::exception& failure) noexcept {
  try {
    // The text is built here, outside showHandledText, so a failure while formatting it is caught
    // by this function's own catch.
    showHandledText(runtime::handledErrorText(failure));
  } catch (...) {
  }
}

void showHandledUnknownError() noexcept {
  try {
    showHandledText(runtime::handledErrorText(kUnknownMessage));
  } catch (...) {
  }
}

void showStartupError(const std::exception& failure) noexcept {
  try {
    // A base::Failure carries the address it was raised at; any other exception falls back to the
    // last recorded throw site.
    const auto* ours = dynamic_cast<const base::Failure*>(&failure);
    showStartupText(runtime::failureKindName(failure), ours ? ours->origin() : lastThrowSite(),
                    runtime::failureMessage(failure));
  } catch (...) {
  }
}

void showStartupUnknownError() noexcept {
  // No try block is needed here: every step runs inside showStartupText, which catches everything.
  showStartupText(kUnknownKind, lastThrowSite(), kUnknownMessage);
}

}  // namespace win32
