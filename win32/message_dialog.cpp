#include "win32/message_dialog.h"

#include <windows.h>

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

// The width the caption bar needs to show the whole title beside the close box.
int captionWidth(HWND dialog) {
  const int length = GetWindowTextLengthW(dialog);
  if (length <= 0) return 0;
  std::wstring title(static_cast<size_t>(length) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(dialog, title.data(), length + 1)));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  if (!font) return 0;
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, font);
  SIZE extent{};
  GetTextExtentPoint32W(screen, title.c_str(), static_cast<int>(title.size()), &extent);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return extent.cx + GetSystemMetrics(SM_CXSIZE) + 2 * GetSystemMetrics(SM_CXEDGE);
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
  const MessageDialogLayout layout =
      layoutMessageDialog(textArea.right - textArea.left, textArea.bottom - textArea.top, spacing);

  MoveWindow(label, layout.text.left, layout.text.top, layout.text.width, layout.text.height,
             FALSE);
  MoveWindow(button, layout.button.left, layout.button.top, layout.button.width,
             layout.button.height, FALSE);

  RECT frame{0, 0, layout.clientWidth, layout.clientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(dialog, nullptr, centredOrigin(width, GetSystemMetrics(SM_CXSCREEN)),
               centredOrigin(height, GetSystemMetrics(SM_CYSCREEN)), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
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
