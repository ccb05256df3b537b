#pragma once
// TWindow: one HWND and one-line forwarders, UTF-8 text at this boundary. It does not own
// the window; TCustomWindow and the control owners do.

#include <windows.h>

#include <string>
#include <string_view>

namespace tq::gui {

class TWindow {
public:
    TWindow() = default;
    explicit TWindow(HWND hwnd) : hwnd_(hwnd) {}

    HWND Handle() const { return hwnd_; }
    explicit operator bool() const { return hwnd_ != nullptr; }

    std::string Text() const;
    void SetText(std::string_view text) const;
    int Id() const { return ::GetDlgCtrlID(hwnd_); }
    TWindow Parent() const { return TWindow(::GetParent(hwnd_)); }

    // Visible means shown with every parent shown too.
    bool Visible() const { return hwnd_ && ::IsWindowVisible(hwnd_); }
    void Show(bool show = true) const { ::ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE); }
    bool Enabled() const { return hwnd_ && ::IsWindowEnabled(hwnd_); }
    void Enable(bool enable = true) const { ::EnableWindow(hwnd_, enable); }
    void Focus() const { ::SetFocus(hwnd_); }
    bool Focused() const { return hwnd_ && ::GetFocus() == hwnd_; }

    void Move(int left, int top, int width, int height) const {
        ::MoveWindow(hwnd_, left, top, width, height, TRUE);
    }
    RECT ClientRect() const;
    RECT WindowRect() const;

    LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) const {
        return ::SendMessageW(hwnd_, message, w, l);
    }
    void SetFont(HFONT font) const { Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }
    // The DPI the window is shown at (96 when the system cannot say).
    UINT Dpi() const;

protected:
    HWND hwnd_ = nullptr;
};

// Text width in pixels of `text` drawn in the window's font.
int TextWidthOf(const TWindow& window, std::string_view text);

} // namespace tq::gui
