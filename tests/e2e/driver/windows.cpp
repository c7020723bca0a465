#include "tests/e2e/driver/windows.h"

#include "tests/e2e/driver/text.h"

namespace e2e {

namespace {

struct TopLevelSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK collectTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TopLevelSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

std::string withoutAccelerator(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace

std::vector<HWND> visibleTopLevelWindows(DWORD processId) {
  TopLevelSearch search{processId, {}};
  EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring className(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

HWND findTopLevelWindow(DWORD processId, const std::string& caption) {
  for (HWND window : visibleTopLevelWindows(processId)) {
    if (className(window) != L"#32770" && windowText(window) == caption) return window;
  }
  return nullptr;
}

HWND findBox(DWORD processId) {
  for (HWND window : visibleTopLevelWindows(processId)) {
    if (className(window) == L"#32770") return window;
  }
  return nullptr;
}

std::vector<HWND> childrenOfClass(HWND parent, const wchar_t* wanted) {
  std::vector<HWND> found;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (_wcsicmp(className(child).c_str(), wanted) == 0) found.push_back(child);
  }
  return found;
}

HWND findChildByText(HWND parent, const std::string& text) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (withoutAccelerator(windowText(child)) == text) return child;
  }
  return nullptr;
}

}  // namespace e2e
