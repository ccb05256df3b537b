/*
 * Creates child windows of system classes, keeps each as an owned TControl in a map keyed by name,
 * and hands out non-owning TWindow copies of their handles. Get and SetFontOfAll work through the
 * map. ReleaseAll gives up ownership and empties the map, because the parent's destruction takes
 * the children with it. DrawFlatButton paints the owner-drawn buttons that AddFlatButton creates.
 */
#include "gui/wnd/Controls.h"

#include "platform/Utf.h"

namespace tq::gui {

TWindow TControls::Add(std::string_view name, HWND parent, const wchar_t* className,
                       std::string_view text, DWORD style, DWORD exStyle, int id) {
    // WS_CHILD is always added to the given style, and the window starts at 0,0 with a 10 by 10
    // size. The id reaches the control through the menu parameter.
    HWND hwnd = ::CreateWindowExW(
        exStyle, className, platform::Widen(text).c_str(), WS_CHILD | style, 0, 0, 10, 10, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return TWindow();
    auto control = std::make_unique<TControl>(hwnd);
    // A second Add under the same name replaces the earlier entry.
    controls_[std::string(name)] = std::move(control);
    return TWindow(hwnd);
}

TWindow TControls::Get(std::string_view name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? TWindow() : TWindow(it->second->Handle());
}

void TControls::SetFontOfAll(HFONT font) const {
    for (const auto& [name, control] : controls_)
        control->SetFont(font);
}

void TControls::ReleaseAll() {
    for (auto& [name, control] : controls_)
        control->Release();
    controls_.clear();
}

TWindow AddFlatButton(TControls& controls, std::string_view name, HWND parent,
                      std::string_view caption, int id) {
    return controls.Add(name, parent, L"BUTTON", caption,
                        WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_OWNERDRAW, 0, id);
}

TWindow AddLabel(TControls& controls, std::string_view name, HWND parent, std::string_view text) {
    return controls.Add(name, parent, L"STATIC", text, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0);
}

void DrawFlatButton(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const COLORREF face =
        (pressed || focused) && !disabled ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNFACE);
    UniqueBrush faceBrush(::CreateSolidBrush(face));
    ::FillRect(dc, &r, faceBrush.Get());
    UniqueBrush frameBrush(::CreateSolidBrush(kFlatFrameColor));
    ::FrameRect(dc, &r, frameBrush.Get());
    // A pressed button's text shifts one pixel right and down, while the frame stays on the
    // unshifted rectangle.
    if (pressed) ::OffsetRect(&r, 1, 1);

    const int length = ::GetWindowTextLengthW(item.hwndItem);
    // Room for the terminator that GetWindowTextW writes, then cut back to the text length.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(item.hwndItem, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // Draws in the button's own font and puts the DC's previous object back afterwards.
    const HGDIOBJ old = ::SelectObject(
        dc, reinterpret_cast<HFONT>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, old);
    // The focus rectangle sits 3 pixels inside the unshifted rectangle and is left out when
    // ODS_NOFOCUSRECT is set.
    if (focused && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT inner = item.rcItem;
        ::InflateRect(&inner, -3, -3);
        ::DrawFocusRect(dc, &inner);
    }
}

} // namespace tq::gui
