#include "win32/button.h"

#include <windows.h>

#include <limits>

#include "win32/dispatch.h"
#include "win32/form.h"
#include "win32/stored_setting.h"
#include "win32/wide.h"
#include "win32/windows_error.h"

namespace win32 {

namespace {

bool keyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

// Our layer over the system's button procedure: keyboard navigation of the form and the
// default-button look of the focused button.
struct ButtonMessages {
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* button = reinterpret_cast<TButton*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!button) return DefWindowProcW(window, message, wParam, lParam);
    const auto system = reinterpret_cast<WNDPROC>(button->systemProcedure_);
    const bool handled =
        dispatchGuarded([&] { return handle(*button, window, message, wParam); }, true);
    if (handled) return 0;
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(system));
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      button->handle_ = nullptr;
    }
    return CallWindowProcW(system, window, message, wParam, lParam);
  }

  // True when the message is fully handled here.
  static bool handle(TButton& button, HWND window, UINT message, WPARAM wParam) {
    switch (message) {
      case WM_SETFOCUS: SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE); return false;
      case WM_KILLFOCUS: SendMessageW(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE); return false;
      case WM_KEYDOWN:
        if (wParam == VK_TAB && !keyDown(VK_CONTROL) && !keyDown(VK_MENU)) {
          if (button.form_) button.form_->focusNext(&button, keyDown(VK_SHIFT));
          return true;
        }
        if (wParam == VK_RETURN && !keyDown(VK_SHIFT) && !keyDown(VK_CONTROL) &&
            !keyDown(VK_MENU)) {
          // Through the parent, as a mouse click arrives, so the form's dispatch runs it.
          SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(button.id_, BN_CLICKED),
                       reinterpret_cast<LPARAM>(window));
          return true;
        }
        return false;
      case WM_CHAR:
        // The characters of the keys handled above; the system button would only beep.
        return wParam == L'\t' || wParam == L'\r';
      default: return false;
    }
  }
};

TButton::~TButton() {
  if (handle_) DestroyWindow(handle_);
}

void TButton::setProperty(std::string_view property, const runtime::LayoutValue& value,
                          runtime::LayoutReader& reader) {
  if (isProperty(property, "TabOrder")) {
    tabOrder_ = storedInteger(value, 0, std::numeric_limits<short>::max());
  } else if (isProperty(property, "OnClick")) {
    onClick_ = reader.method(value);
  } else {
    TControl::setProperty(property, value, reader);
  }
}

void TButton::click() {
  if (onClick_) onClick_(this);
}

void TButton::createHandle(TForm& form, WindowHandle parent, int id, FontHandle font) {
  form_ = &form;
  id_ = id;
  const Bounds& place = bounds();
  HWND window = CreateWindowExW(
      0, L"BUTTON", toWide(caption()).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
      place.left, place.top, place.width, place.height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!window) throwLastError("Cannot create " + name());
  handle_ = window;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  systemProcedure_ = reinterpret_cast<void*>(SetWindowLongPtrW(
      window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonMessages::procedure)));
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void TButton::moveTo(int left, int top) {
  if (handle_)
    SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win32
