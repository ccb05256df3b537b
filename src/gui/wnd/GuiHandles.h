#pragma once
// Owners of the window system's handles (see platform/UniqueHandle.h): windows, menus,
// accelerator tables, GDI objects, icons and the program's mutex. No window code closes a handle by
// hand.

#include <windows.h>

#include "platform/UniqueHandle.h"

namespace tq::gui {

struct WindowCloser {
    static HWND Invalid() { return nullptr; }
    static void Close(HWND h) { ::DestroyWindow(h); }
};
using UniqueHwnd = platform::UniqueHandle<HWND, WindowCloser>;

struct MenuCloser {
    static HMENU Invalid() { return nullptr; }
    static void Close(HMENU h) { ::DestroyMenu(h); }
};
using UniqueMenu = platform::UniqueHandle<HMENU, MenuCloser>;

struct AccelCloser {
    static HACCEL Invalid() { return nullptr; }
    static void Close(HACCEL h) { ::DestroyAcceleratorTable(h); }
};
using UniqueAccel = platform::UniqueHandle<HACCEL, AccelCloser>;

struct FontCloser {
    static HFONT Invalid() { return nullptr; }
    static void Close(HFONT h) { ::DeleteObject(h); }
};
using UniqueFont = platform::UniqueHandle<HFONT, FontCloser>;

struct BrushCloser {
    static HBRUSH Invalid() { return nullptr; }
    static void Close(HBRUSH h) { ::DeleteObject(h); }
};
using UniqueBrush = platform::UniqueHandle<HBRUSH, BrushCloser>;

struct PenCloser {
    static HPEN Invalid() { return nullptr; }
    static void Close(HPEN h) { ::DeleteObject(h); }
};
using UniquePen = platform::UniqueHandle<HPEN, PenCloser>;

struct IconCloser {
    static HICON Invalid() { return nullptr; }
    static void Close(HICON h) { ::DestroyIcon(h); }
};
using UniqueIcon = platform::UniqueHandle<HICON, IconCloser>;

// A named mutex the program holds for its life (one copy per program folder).
struct MutexCloser {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
using UniqueMutex = platform::UniqueHandle<HANDLE, MutexCloser>;

} // namespace tq::gui
