#pragma once
// TCustomWindow: a window of our own class. One static window procedure per class stores
// `this` at WM_NCCREATE and calls the virtual OnMessage, whose default dispatches to the
// OnXxx handlers. A handler that throws is caught at that boundary: a failing handler
// never takes the program down. The object owns its HWND.

#include <windows.h>

#include <string_view>

#include "gui/wnd/GuiHandles.h"
#include "gui/wnd/Window.h"

namespace tq::gui {

class TCustomWindow : public TWindow {
public:
    TCustomWindow() = default;
    virtual ~TCustomWindow();
    TCustomWindow(const TCustomWindow&) = delete;
    TCustomWindow& operator=(const TCustomWindow&) = delete;

    // Registers className once per process (with the program's icon) and creates the
    // window. False when the window could not be created.
    bool CreateWindowOfClass(std::wstring_view className, std::string_view caption, DWORD style,
                             DWORD exStyle, int left, int top, int width, int height,
                             HWND parent = nullptr, HMENU menu = nullptr);
    void Destroy();

protected:
    virtual LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
    LRESULT DefaultProc(UINT message, WPARAM w, LPARAM l);

    // Handlers: return true when handled (the message then returns 0).
    virtual bool OnCreate() { return true; }
    virtual bool OnCommand(int id, int code, HWND control) { return false; }
    virtual bool OnNotify(NMHDR& header, LRESULT& result) { return false; }
    virtual void OnSize(int width, int height) {}
    virtual bool OnTimer(UINT_PTR id) { return false; }
    virtual bool OnClose() { return false; }
    virtual void OnDestroy() {}
    virtual void OnInitMenuPopup(HMENU menu) {}
    virtual void OnDpiChanged(UINT dpi, const RECT& suggested);
    virtual bool OnKeyDown(WPARAM key) { return false; }
    virtual bool OnPaint(HDC dc, const PAINTSTRUCT& paint) { return false; }
    virtual bool OnDrawItem(DRAWITEMSTRUCT& item) { return false; }
    virtual bool OnCtlColor(HDC dc, HWND control, HBRUSH& brush) { return false; }
    // An exception escaped a handler; the window goes on.
    virtual void OnHandlerError() {}

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
    LRESULT Dispatch(UINT message, WPARAM w, LPARAM l);
    UniqueHwnd owned_;
};

// The program's icon from the resources (null in a program without one).
HICON ProgramIcon(int size);

} // namespace tq::gui
