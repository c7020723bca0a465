// The entry point: start-up in the documented order, the event loop, and the start-up error
// box for a failure that escapes all of it.

#include <windows.h>

#include <exception>

#include "base/system_message.h"
#include "data/environment.h"
#include "ui/unit1.h"
#include "win32/application.h"
#include "win32/error_boxes.h"
#include "win32/register_classes.h"
#include "win32/user_locale.h"
#include "win32/windows_error.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    // Everything the components take from the process, handed down to them from here.
    data::Environment environment;
    environment.decimalSeparator = win32::userDecimalSeparator();
    environment.systemMessages = [](uint32_t code) { return base::systemMessage(code); };
    environment.exceptionHandler = [](const std::exception& failure) {
      win32::showHandledError(failure);
    };
    win32::registerClasses(environment.classes);
    win32::TApplication application;  // title, icon, application window
    application.initialize();         // COM for this thread
    application.createForm<ui::TForm1>(environment);
    application.run();
  } catch (const std::exception& failure) {
    win32::showStartupError(failure);
    return 1;
  } catch (...) {
    win32::showStartupUnknownError();
    return 1;
  }
  return 0;
}
