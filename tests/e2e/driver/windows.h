#pragma once
// Finding the windows of the program under test.

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Visible top-level windows that belong to the process, in z-order.
std::vector<HWND> visibleTopLevelWindows(DWORD processId);

// The visible top-level window of the process with this caption, or null.
HWND findTopLevelWindow(DWORD processId, const std::string& caption);

// A visible dialog box (window class "#32770") of the process, or null.
HWND findBox(DWORD processId);

// The direct child of parent whose text is text (for buttons "&" markers ignored), or null.
HWND findChildByText(HWND parent, const std::string& text);

// Direct children of parent of the given window class ("Button", "Static").
std::vector<HWND> childrenOfClass(HWND parent, const wchar_t* className);

std::wstring className(HWND window);

}  // namespace e2e
