#pragma once
// Native handle types without windows.h: the same incomplete types windows.h declares,
// so headers of this layer stay free of it while its .cpp files include it.

struct HWND__;
struct HFONT__;
struct HBRUSH__;

namespace win32 {

using WindowHandle = HWND__*;
using FontHandle = HFONT__*;
using BrushHandle = HBRUSH__*;

}  // namespace win32
