/*
 * Implements TWindow's text and geometry calls, converting between the window's UTF-16 text and
 * UTF-8 strings, and measures text in a window's font.
 */
#include "gui/wnd/Window.h"

#include <vector>

#include "gui/wnd/Dpi.h"
#include "platform/Utf.h"

namespace tq::gui {

std::string TWindow::Text() const {
    const int length = ::GetWindowTextLengthW(hwnd_);
    if (length <= 0) return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int copied = ::GetWindowTextW(hwnd_, buffer.data(), length + 1);
    // The string is built from the copied count, because the length asked for can exceed the text
    // actually copied.
    return platform::Narrow(std::wstring_view(buffer.data(), static_cast<size_t>(copied)));
}

void TWindow::SetText(std::string_view text) const {
    ::SetWindowTextW(hwnd_, platform::Widen(text).c_str());
}

RECT TWindow::ClientRect() const {
    RECT r{};
    ::GetClientRect(hwnd_, &r);
    return r;
}

RECT TWindow::WindowRect() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r;
}

UINT TWindow::Dpi() const {
    return DpiOfWindow(hwnd_);
}

int TextWidthOf(const TWindow& window, std::string_view text) {
    HDC dc = ::GetDC(window.Handle());
    if (!dc) return 0;
    const HFONT font = reinterpret_cast<HFONT>(window.Send(WM_GETFONT));
    // A window with no font of its own (WM_GETFONT gives null) is measured in the DC's default
    // font.
    const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    const std::wstring wide = platform::Widen(text);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    // The previous font is put back before the DC is released.
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(window.Handle(), dc);
    return size.cx;
}

} // namespace tq::gui
