#pragma once
// A window timer with an interval in milliseconds that can be enabled and disabled. Its
// ticks arrive as WM_TIMER with the timer's id (TCustomWindow::OnTimer).

#include <windows.h>

namespace tq::gui {

class TWindowTimer {
public:
    TWindowTimer(HWND window, UINT_PTR id, UINT intervalMs)
        : window_(window), id_(id), interval_(intervalMs) {}
    ~TWindowTimer() { SetEnabled(false); }
    TWindowTimer(const TWindowTimer&) = delete;
    TWindowTimer& operator=(const TWindowTimer&) = delete;

    void SetEnabled(bool enabled) {
        if (enabled == enabled_) return;
        enabled_ = enabled ? ::SetTimer(window_, id_, interval_, nullptr) != 0 : false;
        if (!enabled) ::KillTimer(window_, id_);
    }
    bool Enabled() const { return enabled_; }
    UINT_PTR Id() const { return id_; }

private:
    HWND window_;
    UINT_PTR id_;
    UINT interval_;
    bool enabled_ = false;
};

} // namespace tq::gui
