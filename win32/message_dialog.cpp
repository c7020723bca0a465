#include "win32/message_dialog.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "win32/application.h"
#include "win32/dispatch.h"
#include "win32/message_dialog_layout.h"
#include "win32/modal_scope.h"
#include "win32/scaling.h"
#include "win32/wide.h"
#include "win32/windows_error.h"

namespace win32 {

namespace {

constexpr WORD kLabelId = 1000;
constexpr WORD kButtonClassAtom = 0x0080;
constexpr WORD kStaticClassAtom = 0x0082;
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

struct DialogState {
  std::wstring text;
  ModalScope* modal;
};

// An in-memory dialog template (DLGTEMPLATE and DLGITEMTEMPLATE records), built word by word.
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, const std::wstring& title, WORD pointSize, const std::wstring& face,
                 WORD itemCount) {
    addDword(style);
    addDword(0);  // extended style
    words_.push_back(itemCount);
    for (int i = 0; i < 4; ++i) words_.push_back(0);  // x, y, cx, cy: placed at WM_INITDIALOG
    words_.push_back(0);                              // no menu
    words_.push_back(0);                              // the system dialog class
    addText(title);
    words_.push_back(pointSize);
    addText(face);
  }

  void addItem(DWORD style, WORD id, WORD classAtom, const std::wstring& text) {
    if (words_.size() % 2) words_.push_back(0);  // each item starts on a DWORD boundary
    addDword(style);
    addDword(0);
    for (int i = 0; i < 4; ++i) words_.push_back(0);
    words_.push_back(id);
    words_.push_back(0xFFFF);
    words_.push_back(classAtom);
    addText(text);
    words_.push_back(0);  // no creation data
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void addDword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void addText(const std::wstring& text) {
    words_.insert(words_.end(), text.begin(), text.end());
    words_.push_back(0);
  }
  std::vector<WORD> words_;
};

// The main form's font in points, so the dialog speaks as the window does.
void dialogFont(std::wstring& face, WORD& pointSize) {
  face = L"MS Sans Serif";
  pointSize = 8;
  const TApplication* application = TApplication::current();
  if (!application || !application->mainForm()) return;
  const FontSettings& font = application->mainForm()->font();
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int points = scaleRounded(font.height < 0 ? -font.height : font.height, 72, pixelsPerInch);
  if (points > 0 && points < 0x7FFF) {
    face = toWide(font.name);
    pointSize = static_cast<WORD>(points);
  }
}

std::wstring windowTitle(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring title(static_cast<size_t>(length) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(window, title.data(), length + 1)));
  return title;
}

// Runs `use` on a memory device context that holds the system's caption font; false when
// there is no such font.
template <class Use>
bool withCaptionFont(Use use) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  if (!font) return false;
  HDC context = CreateCompatibleDC(nullptr);
  if (!context) {
    DeleteObject(font);
    return false;
  }
  HGDIOBJ previous = SelectObject(context, font);
  use(context);
  SelectObject(context, previous);
  DeleteDC(context);
  DeleteObject(font);
  return true;
}

// What the caption bar takes beside the title: the close box and the edges.
int captionExtras() { return GetSystemMetrics(SM_CXSIZE) + 2 * GetSystemMetrics(SM_CXEDGE); }

// The width the caption bar needs to show the whole title beside the close box.
int captionWidth(HWND dialog) {
  const std::wstring title = windowTitle(dialog);
  if (title.empty()) return 0;
  SIZE extent{};
  if (!withCaptionFont([&](HDC context) {
        GetTextExtentPoint32W(context, title.c_str(), static_cast<int>(title.size()), &extent);
      })) {
    return 0;
  }
  return extent.cx + captionExtras();
}

// Cuts the title to `width` pixels with an ellipsis at its end, as Windows draws a caption
// that does not fit (Wine only clips it).
void cutCaption(HWND dialog, int width) {
  std::wstring title = windowTitle(dialog);
  if (title.empty()) return;
  title.append(4, L'\0');  // room for the ellipsis that DT_MODIFYSTRING may write
  RECT room{0, 0, std::max(width, 0), 100};
  if (!withCaptionFont([&](HDC context) {
        DrawTextW(context, title.data(), -1, &room,
                  DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING);
      })) {
    return;
  }
  title.resize(title.find(L'\0'));
  SetWindowTextW(dialog, title.c_str());
}

void arrange(HWND dialog, const std::wstring& text) {
  HWND label = GetDlgItem(dialog, kLabelId);
  HWND button = GetDlgItem(dialog, IDOK);
  SetWindowTextW(label, text.c_str());

  RECT textArea{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
  if (!text.empty()) {
    HDC context = GetDC(label);
    HGDIOBJ previous =
        SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &textArea,
              kTextFormat | DT_CALCRECT);
    SelectObject(context, previous);
    ReleaseDC(label, context);
  } else {
    textArea.right = 0;
  }

  // Margins, gap and button in dialog units, turned into pixels of the dialog's font.
  RECT margins{8, 8, 8, 8};
  MapDialogRect(dialog, &margins);
  RECT buttonSize{0, 0, 50, 14};
  MapDialogRect(dialog, &buttonSize);
  MessageDialogSpacing spacing;
  spacing.horizontalMargin = margins.left;
  spacing.verticalMargin = margins.top;
  spacing.gap = margins.top;
  spacing.buttonWidth = buttonSize.right;
  spacing.buttonHeight = buttonSize.bottom;
  spacing.minimumClientWidth = captionWidth(dialog) + margins.left;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
  const DWORD extendedStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
  RECT frameOnly{0, 0, 0, 0};
  AdjustWindowRectEx(&frameOnly, style, FALSE, extendedStyle);
  RECT workArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  spacing.maximumClientWidth = workArea.right - workArea.left - (frameOnly.right - frameOnly.left);
  const MessageDialogLayout layout =
      layoutMessageDialog(textArea.right - textArea.left, textArea.bottom - textArea.top, spacing);

  // The screen had less room than the whole title asked for.
  if (layout.clientWidth < spacing.minimumClientWidth) {
    cutCaption(dialog, layout.clientWidth - margins.left - captionExtras());
  }

  MoveWindow(label, layout.text.left, layout.text.top, layout.text.width, layout.text.height,
             FALSE);
  MoveWindow(button, layout.button.left, layout.button.top, layout.button.width,
             layout.button.height, FALSE);

  RECT frame{0, 0, layout.clientWidth, layout.clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(dialog, nullptr,
               centredOrigin(width, GetSystemMetrics(SM_CXSCREEN), workArea.left,
                             workArea.right - workArea.left),
               centredOrigin(height, GetSystemMetrics(SM_CYSCREEN), workArea.top,
                             workArea.bottom - workArea.top),
               width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dispatchGuarded(
      [&]() -> INT_PTR {
        switch (message) {
          case WM_INITDIALOG:
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            arrange(dialog, reinterpret_cast<DialogState*>(lParam)->text);
            return TRUE;  // the system focuses the OK button
          case WM_COMMAND:
            // OK, Enter (the default button), and Esc or the close box (IDCANCEL) all end it.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
              // The other windows come back before the dialog goes, so the activation
              // returns to them and not to another program.
              reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER))
                  ->modal->enableAgain();
              EndDialog(dialog, IDOK);
              return TRUE;
            }
            return FALSE;
          default: return FALSE;
        }
      },
      static_cast<INT_PTR>(FALSE));
}

}  // namespace

void showMessage(std::string_view text) {
  const TApplication* application = TApplication::current();
  HWND owner = application ? application->handle() : nullptr;
  const std::wstring title = application ? toWide(application->title()) : std::wstring();
  std::wstring face;
  WORD pointSize = 0;
  dialogFont(face, pointSize);

  DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                title, pointSize, face, 2);
  dialogTemplate.addItem(WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kLabelId, kStaticClassAtom,
                         L"");
  dialogTemplate.addItem(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
                         kButtonClassAtom, L"OK");

  ModalScope modal(owner);
  DialogState state{toWide(text), &modal};
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate.get(), owner,
                              &dialogProcedure, reinterpret_cast<LPARAM>(&state));
  if (result == -1) throwLastError("Cannot show the message dialog");
}

}  // namespace win32
