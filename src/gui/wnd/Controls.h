#pragma once
// Child controls owned by their form, known by name (the names the language captions
// use). A form releases them in its WM_DESTROY, as the system destroys children with
// their parent.

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "gui/wnd/GuiHandles.h"
#include "gui/wnd/Window.h"

namespace tq::gui {

class TControl : public TWindow {
public:
    TControl() = default;
    explicit TControl(HWND hwnd) : TWindow(hwnd), owned_(hwnd) {}
    void Release() {
        owned_.Release();
        hwnd_ = nullptr;
    }

private:
    UniqueHwnd owned_;
};

class TControls {
public:
    // Creates a child window of a system class and keeps it under name. Null TWindow when
    // the system refused.
    TWindow Add(std::string_view name, HWND parent, const wchar_t* className, std::string_view text,
                DWORD style, DWORD exStyle, int id);
    TWindow Get(std::string_view name) const;
    bool Has(std::string_view name) const { return controls_.contains(std::string(name)); }
    void SetFontOfAll(HFONT font) const;
    // The parent is being destroyed; the system destroys the children with it.
    void ReleaseAll();

private:
    std::map<std::string, std::unique_ptr<TControl>, std::less<>> controls_;
};

// Control styles of the program: a flat push button (owner-drawn, see DrawFlatButton), a
// plain label and a read-only borderless edit.
TWindow AddFlatButton(TControls& controls, std::string_view name, HWND parent,
                      std::string_view caption, int id);
TWindow AddLabel(TControls& controls, std::string_view name, HWND parent, std::string_view text);

// Draws a flat button: the face in the dialog colour, white while it has the focus or is
// pressed, a one-pixel frame in kFlatFrameColor, greyed text when disabled.
void DrawFlatButton(const DRAWITEMSTRUCT& item);

// The frame and separator colour of the flat controls (red 160, green 149, blue 131).
constexpr COLORREF kFlatFrameColor = RGB(160, 149, 131);

} // namespace tq::gui
