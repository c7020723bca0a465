// A stand-in with population.exe's frame, to check the end-to-end driver on its own: window
// "Form1" at 422,203 sized 221x130, Button1 and Button2, a box before the window when
// db1.mdb is absent, a start-up failure box when the file name holds "badlayout".
// Button1 shows "12" in a plain box, Button2 shows an error box.

#include <windows.h>

#include <string>

namespace {

std::wstring applicationTitle() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name = path;
  name = name.substr(name.find_last_of(L'\\') + 1);
  name = name.substr(0, name.find(L'.'));
  for (size_t i = 1; i < name.size(); ++i) name[i] = towlower(name[i]);
  return name;
}

HWND button1 = nullptr;
HWND button2 = nullptr;
HWND focusedBeforeDeactivation = nullptr;

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == button1) {
        MessageBoxW(window, L"12", applicationTitle().c_str(), MB_OK);
      } else if (reinterpret_cast<HWND>(lParam) == button2) {
        MessageBoxW(window, L"Table missing.", applicationTitle().c_str(), MB_OK | MB_ICONSTOP);
      }
      return 0;
    case WM_ACTIVATE:
      // Activation gives the focus back to the control that had it, at first Button1.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focusedBeforeDeactivation = GetFocus();
      } else {
        SetFocus(focusedBeforeDeactivation ? focusedBeforeDeactivation : button1);
      }
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  if (applicationTitle().find(L"badlayout") != std::wstring::npos) {
    MessageBoxW(nullptr,
                L"Exception ELayoutError in module sample.exe at 00001234.\r\nUnknown class.\r\n",
                L"Application Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    return 1;
  }
  if (GetFileAttributesW(L"db1.mdb") == INVALID_FILE_ATTRIBUTES) {
    MessageBoxW(nullptr, L"Could not find file 'db1.mdb'.", applicationTitle().c_str(),
                MB_OK | MB_ICONSTOP);
  }
  WNDCLASSW form{};
  form.lpfnWndProc = formProc;
  form.hInstance = instance;
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  form.lpszClassName = L"TForm1";
  RegisterClassW(&form);
  HWND window = CreateWindowExW(0, L"TForm1", L"Form1", WS_OVERLAPPEDWINDOW, 422, 203, 221, 130,
                                nullptr, nullptr, instance, nullptr);
  auto makeButton = [&](const wchar_t* caption, int left) {
    return CreateWindowExW(0, L"BUTTON", caption,
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, left, 64, 75, 25,
                           window, nullptr, instance, nullptr);
  };
  button1 = makeButton(L"Button1", 8);
  button2 = makeButton(L"Button2", 128);
  ShowWindow(window, show);
  SetFocus(button1);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Enter presses the focused button; Tab moves between the buttons.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        (message.hwnd == button1 || message.hwnd == button2)) {
      SendMessageW(message.hwnd, BM_CLICK, 0, 0);
      continue;
    }
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
