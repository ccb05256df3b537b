/*
 * Registers one window class and creates child panels of it. The panel procedure passes its
 * children's notifications and colour requests to its own parent, and paints only a frame over the
 * class's button-face background.
 */
#include "gui/wnd/Panel.h"

#include "gui/wnd/GuiHandles.h"

namespace tq::gui {

namespace {

constexpr const wchar_t* kPanelClass = L"TavenquistPanel";

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        // The parent answers these, so a form's handlers see a panel's buttons as if they were its
        // own children.
        return ::SendMessageW(::GetParent(hwnd), message, w, l);
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(hwnd, &paint);
        RECT r{};
        ::GetClientRect(hwnd, &r);
        // A one-pixel frame in the frame colour, drawn along the edge of the client rectangle.
        UniqueBrush frame(::CreateSolidBrush(kFlatFrameColor));
        ::FrameRect(dc, &r, frame.Get());
        ::EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        return ::DefWindowProcW(hwnd, message, w, l);
    }
}

void RegisterPanelClass() {
    // A function-local static, so the class is registered on the first call only.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &PanelProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kPanelClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

} // namespace

TWindow AddPanel(TControls& controls, std::string_view name, HWND parent) {
    RegisterPanelClass();
    // WS_EX_CONTROLPARENT lets the Tab key move into the panel's children.
    return controls.Add(name, parent, kPanelClass, "", WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        WS_EX_CONTROLPARENT, 0);
}

} // namespace tq::gui
