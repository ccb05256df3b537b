/*
 * Finds DPI values and DPI-scaled fonts. It calls user32's per-monitor functions when this system
 * exports them and otherwise falls back to system-wide values.
 */
#include "gui/wnd/Dpi.h"

namespace tq::gui {

namespace {

// These exist from Windows 10 1607 on; the program still starts on older systems.
template <typename Fn> Fn User32Function(const char* name) {
    // A missing export yields a null pointer, which every caller tests before calling.
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
                  : nullptr;
}

UINT SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    // Falls back to 96 when there is no screen DC or no positive value.
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

} // namespace

UINT DpiOfWindow(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // The lookup runs once, and the static keeps its result, null included, for later calls.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (hwnd && getDpiForWindow) {
        const UINT dpi = getDpiForWindow(hwnd);
        if (dpi != 0) return dpi;
    }
    return SystemDpi();
}

int Scale(int designed, UINT dpi) {
    // MulDiv rounds to the nearest integer: Scale(10, 144) is 15, and Scale(25, 120) is 31 (from
    // 31.25).
    return ::MulDiv(designed, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

UniqueFont CreateMessageFont(UINT dpi) {
    using SpiForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto spiForDpi = User32Function<SpiForDpiFn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    bool ok = false;
    if (spiForDpi) ok = spiForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    // Without the DPI-aware call, the metrics are for the system DPI. A height of -12 read at 96
    // becomes -18 for dpi 144.
    if (!ok) {
        ok = ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        // Metrics read for the system DPI: bring the height to this window's DPI.
        if (ok)
            metrics.lfMessageFont.lfHeight =
                ::MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
    }
    // An empty font when neither call succeeded.
    if (!ok) return UniqueFont(static_cast<HFONT>(nullptr));
    return UniqueFont(::CreateFontIndirectW(&metrics.lfMessageFont));
}

void EnablePerMonitorDpiAwareness() {
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    static const auto setContext = User32Function<SetContextFn>("SetProcessDpiAwarenessContext");
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (setContext) setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
}

} // namespace tq::gui
