/*
 * Gives program-defined window classes a C++ object per window. CreateWindowOfClass registers the
 * class on first use and passes the object's pointer as the creation parameter. WindowProc stores
 * that pointer in the window's user data at WM_NCCREATE and routes each later message to the
 * virtual OnMessage. OnMessage's default, Dispatch, decodes messages into OnXxx handlers and falls
 * back to DefWindowProcW. owned_ holds the handle, and WM_NCDESTROY detaches object and window
 * from each other.
 */
#include "gui/wnd/CustomWindow.h"

#include <set>
#include <string>

#include "gui/wnd/Resources.h"
#include "platform/Utf.h"

namespace tq::gui {

namespace {

void RegisterClassOnce(std::wstring_view className, WNDPROC proc) {
    // Class names registered by this process so far. The transparent comparator lets the
    // wstring_view be looked up without building a string first.
    static std::set<std::wstring, std::less<>> registered;
    if (registered.contains(className)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system color index plus one is how the window system names a system color brush, so the
    // background follows the button face color.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // Both icons come from the same resource, loaded at the system's large and small icon sizes.
    wc.hIcon = ProgramIcon(::GetSystemMetrics(SM_CXICON));
    wc.hIconSm = ProgramIcon(::GetSystemMetrics(SM_CXSMICON));
    const std::wstring name(className);
    wc.lpszClassName = name.c_str();
    ::RegisterClassExW(&wc);
    registered.insert(name);
}

} // namespace

HICON ProgramIcon(int size) {
    // Shared icons from the resources stay loaded for the life of the process.
    return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                           MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON, size, size,
                                           LR_SHARED));
}

TCustomWindow::~TCustomWindow() {
    Destroy();
}

bool TCustomWindow::CreateWindowOfClass(std::wstring_view className, std::string_view caption,
                                        DWORD style, DWORD exStyle, int left, int top, int width,
                                        int height, HWND parent, HMENU menu) {
    // this becomes the creation parameter. WindowProc picks it up at WM_NCCREATE, so hwnd_ is set
    // and handlers already run during WM_CREATE, before CreateWindowExW returns.
    RegisterClassOnce(className, &TCustomWindow::WindowProc);
    const std::wstring name(className);
    HWND hwnd =
        ::CreateWindowExW(exStyle, name.c_str(), platform::Widen(caption).c_str(), style, left, top,
                          width, height, parent, menu, ::GetModuleHandleW(nullptr), this);
    // Creation also fails when OnCreate returns false, because WM_CREATE is then answered with -1.
    // hwnd_ may have been set at WM_NCCREATE, so it is cleared again here.
    if (!hwnd) {
        hwnd_ = nullptr;
        return false;
    }
    owned_.Reset(hwnd);
    return true;
}

void TCustomWindow::Destroy() {
    // WM_DESTROY and WM_NCDESTROY still reach this object while DestroyWindow runs.
    owned_.Reset();
    hwnd_ = nullptr;
}

LRESULT CALLBACK TCustomWindow::WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    TCustomWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<TCustomWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<TCustomWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return ::DefWindowProcW(hwnd, message, w, l);
    // After this message the window is gone. The user data is cleared so any late message goes to
    // DefWindowProcW, and owned_ lets go of the handle instead of destroying it a second time.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->owned_.Release();
        self->hwnd_ = nullptr;
        return ::DefWindowProcW(hwnd, message, w, l);
    }
    // Exceptions must not cross the window system's callback. A throwing handler becomes a call to
    // OnHandlerError plus default processing, and an exception from OnHandlerError itself is
    // dropped.
    try {
        return self->OnMessage(message, w, l);
    } catch (...) {
        try {
            self->OnHandlerError();
        } catch (...) {
        }
        return ::DefWindowProcW(hwnd, message, w, l);
    }
}

LRESULT TCustomWindow::DefaultProc(UINT message, WPARAM w, LPARAM l) {
    return ::DefWindowProcW(hwnd_, message, w, l);
}

void TCustomWindow::OnDpiChanged(UINT, const RECT& suggested) {
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TCustomWindow::OnMessage(UINT message, WPARAM w, LPARAM l) {
    return Dispatch(message, w, l);
}

LRESULT TCustomWindow::Dispatch(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_CREATE:
        // Answering WM_CREATE with -1 makes CreateWindowExW return null.
        return OnCreate() ? 0 : -1;
    case WM_COMMAND:
        if (OnCommand(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l))) return 0;
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(*reinterpret_cast<NMHDR*>(l), result)) return result;
        break;
    }
    case WM_SIZE:
        OnSize(LOWORD(l), HIWORD(l));
        return 0;
    case WM_TIMER:
        if (OnTimer(w)) return 0;
        break;
    case WM_CLOSE:
        if (OnClose()) return 0;
        break;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(w));
        return 0;
    case 0x02E0: // WM_DPICHANGED
        // The high word of wParam is the Y-axis DPI. lParam points at the window rectangle the
        // system suggests for the new DPI.
        OnDpiChanged(HIWORD(w), *reinterpret_cast<RECT*>(l));
        return 0;
    case WM_KEYDOWN:
        if (OnKeyDown(w)) return 0;
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint and EndPaint always pair here, whatever OnPaint returns, so the update region
        // is validated and WM_PAINT does not repeat.
        HDC dc = ::BeginPaint(hwnd_, &paint);
        OnPaint(dc, paint);
        ::EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_DRAWITEM:
        if (OnDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(l))) return TRUE;
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HBRUSH brush = nullptr;
        if (OnCtlColor(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l), brush))
            return reinterpret_cast<LRESULT>(brush);
        break;
    }
    default:
        break;
    }
    // Every message not answered above gets default processing, including messages whose handler
    // returned false.
    return DefaultProc(message, w, l);
}

} // namespace tq::gui
