#pragma once
// Per-monitor DPI: every designed pixel size goes through Scale with the window's DPI, and
// text uses the system's message font at that DPI.

#include <windows.h>

#include "gui/wnd/GuiHandles.h"

namespace tq::gui {

constexpr UINT kDesignDpi = 96;

// The window's DPI (the system's when the window is null or the system cannot say).
UINT DpiOfWindow(HWND hwnd);
// A designed size (at 96 DPI) at dpi.
int Scale(int designed, UINT dpi);
// The system's message font at dpi.
UniqueFont CreateMessageFont(UINT dpi);
// Turns on per-monitor DPI awareness for the process when the manifest did not (tests).
void EnablePerMonitorDpiAwareness();

} // namespace tq::gui
