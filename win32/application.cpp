#include "win32/application.h"

#include <windows.h>
#include <objbase.h>

#include "runtime/application_title.h"
#include "win32/dispatch.h"
#include "win32/error_boxes.h"
#include "win32/module_path.h"
#include "win32/wide.h"
#include "win32/windows_error.h"

namespace win32 {

namespace {

TApplication* currentApplication = nullptr;
constexpr wchar_t kWindowClass[] = L"TApplication";
// Posted to the application window when it has been activated: the activation goes on to
// the main form once the system has finished activating the application window.
constexpr UINT kHandOnActivation = WM_APP + 1;

// The main form, when it can take the activation: shown, enabled (no box is up) and not
// minimised.
TForm* formToActivate(const TApplication& application) {
  TForm* form = application.mainForm();
  if (!form || !form->visible()) return nullptr;
  HWND window = form->handle();
  return IsWindowEnabled(window) && !IsIconic(window) ? form : nullptr;
}

}  // namespace

// The application window's procedure: it stands for the program in the task bar, so its
// system commands act on the whole program.
struct ApplicationMessages {
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TApplication* application = TApplication::current();
    if (!application || application->handle_ != window)
      return DefWindowProcW(window, message, wParam, lParam);
    const std::optional<LRESULT> result = dispatchGuarded(
        [&] { return handle(*application, message, wParam); }, std::optional<LRESULT>(0));
    return result ? *result : DefWindowProcW(window, message, wParam, lParam);
  }

  static std::optional<LRESULT> handle(TApplication& application, UINT message, WPARAM wParam) {
    switch (message) {
      case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
          case SC_MINIMIZE: application.minimize(); return 0;
          case SC_RESTORE: application.restore(); return 0;
          case SC_CLOSE: closeMainForm(application); return 0;
          default: return std::nullopt;
        }
      case WM_CLOSE: closeMainForm(application); return 0;
      case WM_ACTIVATE:
        // The application window is activated when a box it owns closes (on Windows too),
        // from the task bar, and under Wine also when the X server's focus lands on it after
        // the box's window is gone. It has no controls: the focus belongs to the main form.
        // Handed on once this activation is over, since one asked for in the middle of it
        // can be undone by the rest of it.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
          PostMessageW(application.handle(), kHandOnActivation, 0, 0);
        }
        return std::nullopt;
      case kHandOnActivation: handOnActivation(application); return 0;
      case WM_SETFOCUS:
        if (TForm* form = formToActivate(application)) {
          SetFocus(form->handle());
          return 0;
        }
        return std::nullopt;
      default: return std::nullopt;
    }
  }

  static void handOnActivation(TApplication& application) {
    HWND window = application.handle();
    if (GetActiveWindow() != window && GetFocus() != window) return;  // it has moved on
    TForm* form = formToActivate(application);
    if (!form) return;
    // In front: stay in front, with the form. Activated in the background: the form is
    // activated there, without taking the screen from another program.
    if (GetForegroundWindow() == window) {
      SetForegroundWindow(form->handle());
    } else {
      SetActiveWindow(form->handle());
    }
  }

  static void closeMainForm(TApplication& application) {
    if (application.mainForm()) {
      application.mainForm()->close();
    } else {
      PostQuitMessage(0);
    }
  }
};

TApplication* TApplication::current() { return currentApplication; }

TApplication::TApplication() {
  if (currentApplication) throw WindowsError("There is already an application object");
  title_ = runtime::applicationTitle(executablePath());
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &ApplicationMessages::procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throwLastError("Cannot register the application window class");
  }
  currentApplication = this;
  handle_ = CreateWindowExW(0, kWindowClass, toWide(title_).c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                            0, nullptr, nullptr, instance, nullptr);
  if (!handle_) {
    currentApplication = nullptr;
    throwLastError("Cannot create the application window");
  }
}

TApplication::~TApplication() {
  mainForm_ = nullptr;
  hiddenByMinimize_.clear();
  while (!forms_.empty()) forms_.pop_back();  // newest first
  if (handle_) DestroyWindow(handle_);
  currentApplication = nullptr;
  if (comInitialized_) CoUninitialize();
}

void TApplication::initialize() {
  if (comInitialized_) return;
  // Any success (also S_FALSE: already initialised on this thread) takes a reference that we
  // give back at exit; a failure (another apartment model) takes none.
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void TApplication::adoptForm(std::unique_ptr<TForm> form) {
  TForm& adopted = *form;
  forms_.push_back(std::move(form));
  if (!mainForm_) mainForm_ = &adopted;
  adopted.createHandle(handle_);
}

void TApplication::run() {
  if (!mainForm_) return;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const int command =
      (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
  if (command == SW_SHOWMINNOACTIVE) {
    hiddenByMinimize_ = {mainForm_};
    ShowWindow(handle_, SW_SHOWMINNOACTIVE);
  } else {
    // Shown without activation: the main form takes it.
    ShowWindow(handle_, SW_SHOWNA);
    mainForm_->show(command == SW_SHOWMAXIMIZED ? TForm::ShowState::Maximized
                                                : TForm::ShowState::Normal);
  }
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) throwLastError("The event loop failed");
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TApplication::minimize() {
  if (IsIconic(handle_)) return;
  hiddenByMinimize_.clear();
  for (const auto& form : forms_) {
    if (form->visible()) {
      hiddenByMinimize_.push_back(form.get());
      form->hide();
    }
  }
  ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::restore() {
  ShowWindow(handle_, SW_RESTORE);
  // Shown again in the state they were hidden in (normal or maximised).
  for (TForm* form : hiddenByMinimize_) {
    if (form->handle()) ShowWindow(form->handle(), SW_SHOW);
  }
  hiddenByMinimize_.clear();
}

}  // namespace win32
