/*
 * Builds a top-level form from its stored layout and runs its native window. Settings arrive
 * through setProperty. loaded() then fits the font to this screen and rescales the buttons.
 * createHandle makes the font, the background brush, the window and the buttons, in tab order.
 * FormMessages binds each window to its TForm through GWLP_USERDATA and routes messages through
 * dispatchGuarded, handing clicks, painting, focus and scrolling to the form. tabOrder_ is filled
 * only in createHandle, so focus, scrolling and click handling see no buttons before then.
 */
#include "win32/form.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "base/stable_sort.h"
#include "runtime/layout.h"
#include "win32/application.h"
#include "win32/button.h"
#include "win32/dispatch.h"
#include "win32/resources.h"
#include "win32/stored_setting.h"
#include "win32/wide.h"
#include "win32/windows_error.h"

namespace win32 {

namespace {

constexpr int kFirstControlId = 100;  // clear of IDOK, IDCANCEL and friends
// Pixels moved per arrow click on a scroll bar.
constexpr int kScrollLine = 8;

// False when there is no application, or when another form is its main one.
bool isMainForm(const TForm& form) {
  const TApplication* application = TApplication::current();
  return application && application->mainForm() == &form;
}

// A bar over content of that length, a page being what the client area shows of it.
void setScrollRange(HWND window, int bar, int content, LONG page) {
  // The range is 0..content-1 with the client size as page. For example, content 300 shown in a
  // client 200 high gives range 0..299, page 200, and positions 0..100. Empty content still yields
  // range 0..0.
  SCROLLINFO info{sizeof(SCROLLINFO),
                  SIF_RANGE | SIF_PAGE,
                  0,
                  std::max(content - 1, 0),
                  static_cast<UINT>(page),
                  0,
                  0};
  SetScrollInfo(window, bar, &info, TRUE);
}

}  // namespace

// The window procedure of every form: binds the window to its TForm at creation and runs
// each message through the event dispatch.
struct FormMessages {
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The TForm passed as the create parameter to CreateWindowExW is stored here, so every later
    // message can find its form.
    if (message == WM_NCCREATE) {
      auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
      form->handle_ = window;
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive before binding, or after it is dropped, go straight to the system.
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    // Dropping the binding clears handle_, so the destructor finds no window left to destroy, and
    // any stray later message finds no form.
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      form->handle_ = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    // A thrown failure is shown to the user, and the message is then answered with 0 instead of
    // going to DefWindowProcW.
    const std::optional<LRESULT> result = dispatchGuarded(
        [&] { return handle(*form, window, message, wParam, lParam); }, std::optional<LRESULT>(0));
    return result ? *result : DefWindowProcW(window, message, wParam, lParam);
  }

  // A result when the message is handled here; nothing to leave it to the system.
  static std::optional<LRESULT> handle(TForm& form, HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
    switch (message) {
      case WM_COMMAND:
        // Only clicks sent by a child control (lParam is that control's window) are matched
        // against the form's buttons; any other command goes to the system.
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
          for (TButton* button : form.tabOrder_) {
            if (button->handle() == reinterpret_cast<HWND>(lParam)) {
              button->click();
              return 0;
            }
          }
        }
        return std::nullopt;
      case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        // Fills the whole client area with the form's brush and returns 1, so the system does not
        // erase it a second time.
        FillRect(reinterpret_cast<HDC>(wParam), &client, form.brush_);
        return 1;
      }
      // Buttons paint their surroundings with the form's background brush, so they blend in with
      // it.
      case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(form.brush_);
      case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) form.updateScrollBars();
        return std::nullopt;
      case WM_HSCROLL:
      case WM_VSCROLL:
        if (lParam != 0) return std::nullopt;  // a scroll bar control, not the window's own
        // LOWORD carries the request, such as SB_LINEDOWN or SB_THUMBTRACK.
        form.scrollBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
      case WM_ACTIVATE:
        // On deactivation, the focused child is remembered so restoreFocus can give the focus back
        // to it.
        if (LOWORD(wParam) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus && IsChild(window, focus)) form.focused_ = focus;
          return std::nullopt;
        }
        if (HIWORD(wParam) == 0) form.restoreFocus();  // not while minimised
        return 0;
      case WM_SETFOCUS: form.restoreFocus(); return 0;
      case WM_SYSCOMMAND:
        // The main form never goes to an icon of its own: the application does, taking it along.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && isMainForm(form)) {
          TApplication::current()->minimize();
          return 0;
        }
        return std::nullopt;
      case WM_DESTROY:
        // Closing the main form ends the message loop.
        if (isMainForm(form)) PostQuitMessage(0);
        return std::nullopt;
      default: return std::nullopt;
    }
  }
};

namespace {

void registerFormClass(const std::wstring& className) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A class is registered once per name; a class the module already knows is kept as it is.
  if (GetClassInfoExW(instance, className.c_str(), &windowClass)) return;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &FormMessages::procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = className.c_str();
  if (!RegisterClassExW(&windowClass)) throwLastError("Cannot register the window class");
}

}  // namespace

TForm::TForm(runtime::TComponent* owner) : TControl(owner) {}

TForm::~TForm() {
  // DestroyWindow runs WM_NCDESTROY, which clears handle_. The font always belongs to the form;
  // the brush does only when the form created it.
  if (handle_) DestroyWindow(handle_);
  if (fontHandle_) DeleteObject(fontHandle_);
  if (ownsBrush_ && brush_) DeleteObject(brush_);
}

void TForm::setProperty(std::string_view property, const runtime::LayoutValue& value,
                        runtime::LayoutReader& reader) {
  if (isProperty(property, "Color")) {
    color_ = storedColor(value);
  } else if (isProperty(property, "Font.Charset")) {
    font_.charset = storedCharset(value);
  } else if (isProperty(property, "Font.Color")) {
    font_.color = storedColor(value);
  } else if (isProperty(property, "Font.Height")) {
    // Negative values are character heights in pixels, as FontSettings describes.
    font_.height = storedInteger(value, -1000, 1000);
  } else if (isProperty(property, "Font.Name")) {
    const std::string& fontName = value.asString();
    // The system keeps at most 31 characters of a face name.
    if (fontName.empty() || toWide(fontName).size() > 31) {
      rejectSetting("expected a font name of 1 to 31 characters");
    }
    font_.name = fontName;
  } else if (isProperty(property, "PixelsPerInch")) {
    // The designed density and text height; loaded() compares them with this screen's values.
    pixelsPerInch_ = storedInteger(value, 1, 10000);
  } else if (isProperty(property, "TextHeight")) {
    textHeight_ = storedInteger(value, 1, 10000);
  } else {
    TControl::setProperty(property, value, reader);
  }
}

void TForm::readLayout(std::string_view resourceName, const runtime::ClassRegistry& classes) {
  runtime::LayoutReader::read(*this, rcdataResource(resourceName), classes);
}

void TForm::loaded() {
  TControl::loaded();
  HDC screen = GetDC(nullptr);
  const int screenPixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Scales the designed font height from the designed density to this screen's density.
  font_.height = fontHeightForScreen(font_.height, screenPixelsPerInch, pixelsPerInch_);
  createFont();
  // The height of "0" in the new font; it stays 0 if measuring fails, and then the buttons are
  // left alone.
  const int measured = measuredTextHeight();
  // For example, a measured 16 against a designed 13 scales every button by 16/13. Equal heights
  // keep the designed bounds.
  if (measured > 0 && measured != textHeight_) {
    for (TButton* button : controlsInTabOrder()) {
      button->setBounds(scaleBounds(button->bounds(), measured, textHeight_));
    }
  }
}

void TForm::createFont() {
  // The font can be created again: any earlier one is released first.
  if (fontHandle_) DeleteObject(fontHandle_);
  fontHandle_ = nullptr;
  LOGFONTW description{};
  description.lfHeight = font_.height;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = font_.charset;
  const std::wstring face = toWide(font_.name);
  // At most LF_FACESIZE-1 characters are copied, so the zero-filled array keeps its terminator.
  std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), description.lfFaceName);
  fontHandle_ = CreateFontIndirectW(&description);
  // On failure fontHandle_ stays null, so createHandle will try again.
  if (!fontHandle_) throwLastError("Cannot create the font " + font_.name);
}

int TForm::measuredTextHeight() const {
  HDC screen = GetDC(nullptr);
  // The font is selected only for the measurement, and the previous font is restored before the
  // context is released.
  HGDIOBJ previous = SelectObject(screen, fontHandle_);
  SIZE extent{};
  GetTextExtentPoint32W(screen, L"0", 1, &extent);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return extent.cy;
}

std::vector<TButton*> TForm::controlsInTabOrder() const {
  std::vector<TButton*> buttons;
  for (runtime::TComponent* component : components()) {
    // Only TButton components take part in tab order; other components are skipped.
    if (auto* button = dynamic_cast<TButton*>(component)) buttons.push_back(button);
  }
  // Buttons without a tab order follow the others in creation order.
  base::stableSort(buttons, [](const TButton* a, const TButton* b) {
    // The cast to unsigned turns a negative tab order into a huge value, so such buttons sort
    // last. The stable sort keeps equal keys in creation order.
    const unsigned left = static_cast<unsigned>(a->tabOrder());
    const unsigned right = static_cast<unsigned>(b->tabOrder());
    return left < right;
  });
  return buttons;
}

void TForm::createHandle(WindowHandle owner) {
  // A second call does nothing. The font and the brush are made only if they are missing.
  if (handle_) return;
  if (!fontHandle_) createFont();
  if (!brush_) {
    if (color_.kind == Color::Kind::System) {
      // A system brush stays the system's, so ownsBrush_ remains false and the destructor leaves
      // it alone.
      brush_ = GetSysColorBrush(static_cast<int>(color_.value));
    } else {
      // color_.value is already in the 0x00BBGGRR layout that CreateSolidBrush takes.
      brush_ = CreateSolidBrush(color_.value);
      ownsBrush_ = true;
    }
    if (!brush_) throwLastError("Cannot create the brush of " + name());
  }
  const std::wstring windowClass = toWide(className());
  registerFormClass(windowClass);
  const Bounds& frame = bounds();
  // The window procedure stores the handle at WM_NCCREATE.
  HWND window =
      CreateWindowExW(0, windowClass.c_str(), toWide(caption()).c_str(),
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, frame.left, frame.top, frame.width,
                      frame.height, owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) throwLastError("Cannot create the window " + name());
  // Tab order is fixed here. Buttons get consecutive ids starting at kFirstControlId: three
  // buttons take 100, 101 and 102.
  tabOrder_ = controlsInTabOrder();
  int id = kFirstControlId;
  for (TButton* button : tabOrder_) button->createHandle(*this, window, id++, fontHandle_);
  // Scroll ranges need both the buttons' bounds and the window's client size, so this runs last.
  updateScrollBars();
}

void TForm::show(ShowState state) {
  // A form shown before createHandle gets a window with no owner.
  if (!handle_) createHandle(nullptr);
  ShowWindow(handle_, state == ShowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(handle_);
}

void TForm::hide() {
  if (handle_) ShowWindow(handle_, SW_HIDE);
}

bool TForm::visible() const { return handle_ && IsWindowVisible(handle_); }

void TForm::close() {
  // Sent, not posted, so the close has been handled by the time close() returns.
  if (handle_) SendMessageW(handle_, WM_CLOSE, 0, 0);
}

void TForm::focusNext(TButton* from, bool backward) {
  const auto count = static_cast<int>(tabOrder_.size());
  const auto found = std::find(tabOrder_.begin(), tabOrder_.end(), from);
  // When `from` is not found, the first step lands on the first button going forward (-1 + 1 = 0)
  // or on the last going backward ((0 + count - 1) % count).
  int index =
      found == tabOrder_.end() ? (backward ? 0 : -1) : static_cast<int>(found - tabOrder_.begin());
  // At most one full round; with no visible, enabled button the focus stays where it is. With no
  // buttons at all the loop never runs, so nothing is divided by zero.
  for (int step = 0; step < count; ++step) {
    // Adding count - 1 steps back one place without going negative: with 3 buttons, index 0 going
    // backward becomes 2.
    index = (index + (backward ? count - 1 : 1)) % count;
    HWND candidate = tabOrder_[index]->handle();
    if (candidate && IsWindowVisible(candidate) && IsWindowEnabled(candidate)) {
      focused_ = candidate;
      SetFocus(candidate);
      return;
    }
  }
}

void TForm::restoreFocus() {
  // The remembered window may since have been destroyed, hidden or disabled, so it is checked
  // again.
  auto focusable = [this](HWND candidate) {
    return candidate && IsWindow(candidate) && IsChild(handle_, candidate) &&
           IsWindowVisible(candidate) && IsWindowEnabled(candidate);
  };
  // Falls back to the first focusable button in tab order; with none, no focus is set.
  if (!focusable(focused_)) {
    focused_ = nullptr;
    for (TButton* button : tabOrder_) {
      if (focusable(button->handle())) {
        focused_ = button->handle();
        break;
      }
    }
  }
  if (focused_) SetFocus(focused_);
}

void TForm::updateScrollBars() {
  // The flag prevents re-entry, since changing the bars resizes the client area and can lead back
  // here through WM_SIZE. A window that is not created yet, or is minimised, is skipped.
  if (!handle_ || updatingScrollBars_ || IsIconic(handle_)) return;
  updatingScrollBars_ = true;
  int contentWidth = 0;
  int contentHeight = 0;
  for (TButton* button : tabOrder_) {
    // The content reaches the furthest right and bottom edge of any button as designed, not as
    // scrolled. A button at left 300 that is 75 wide makes the content 375 wide.
    contentWidth = std::max(contentWidth, button->bounds().left + button->bounds().width);
    contentHeight = std::max(contentHeight, button->bounds().top + button->bounds().height);
  }
  // Showing one bar narrows the client area and may call for the other, hence twice.
  for (int pass = 0; pass < 2; ++pass) {
    RECT client;
    GetClientRect(handle_, &client);
    setScrollRange(handle_, SB_HORZ, contentWidth, client.right);
    setScrollRange(handle_, SB_VERT, contentHeight, client.bottom);
  }
  updatingScrollBars_ = false;
  // The system keeps each position inside its new range; the controls follow.
  scrollTo(GetScrollPos(handle_, SB_HORZ), GetScrollPos(handle_, SB_VERT));
}

void TForm::scrollBy(int bar, int request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(handle_, bar, &info)) return;
  const int page = static_cast<int>(info.nPage);
  // The highest position that still shows a full page: range 0..299 with page 200 gives 100.
  const int last = std::max(info.nMin, info.nMax - std::max(page - 1, 0));
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP: position -= kScrollLine; break;
    case SB_LINEDOWN: position += kScrollLine; break;
    case SB_PAGEUP: position -= std::max(page, 1); break;
    case SB_PAGEDOWN: position += std::max(page, 1); break;
    case SB_THUMBTRACK:
    // nTrackPos, filled because of SIF_ALL, is the thumb's position while it is dragged.
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = last; break;
    // Other requests, such as SB_ENDSCROLL, change nothing.
    default: return;
  }
  position = std::clamp(position, info.nMin, last);
  SetScrollPos(handle_, bar, position, TRUE);
  // Only the scrolled axis takes the new position; the other axis keeps its current offset.
  scrollTo(bar == SB_HORZ ? position : scrollX_, bar == SB_VERT ? position : scrollY_);
}

void TForm::scrollTo(int x, int y) {
  if (x == scrollX_ && y == scrollY_) return;
  scrollX_ = x;
  scrollY_ = y;
  // Each button moves to its designed position minus the offset, so scrolling right by 50 moves a
  // button at 300 to 250.
  for (TButton* button : tabOrder_)
    button->moveTo(button->bounds().left - x, button->bounds().top - y);
  // Repaints the background that the moved buttons have uncovered.
  InvalidateRect(handle_, nullptr, TRUE);
}

}  // namespace win32
