#pragma once
// Menus built by name: a menu bar or a popup menu whose items are known by the names the
// language captions use ("File1", "Saveastxt1" ...). Each item may carry a shortcut: the
// key text is shown after the caption, and AcceleratorTable turns the shortcuts into an
// accelerator table for the message loop.

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gui/wnd/GuiHandles.h"

namespace tq::gui {

struct TShortcut {
    BYTE Modifiers = 0; // FCONTROL, FSHIFT, FALT
    WORD Key = 0;       // virtual key; 0 for none
};

constexpr TShortcut Ctrl(WORD key) {
    return {FCONTROL, key};
}
constexpr TShortcut Plain(WORD key) {
    return {0, key};
}

class TMenu {
public:
    // A menu bar (attach it with SetMenu; the window then owns it) or a popup menu.
    static TMenu Bar();
    static TMenu Popup();

    TMenu(TMenu&&) = default;
    TMenu& operator=(TMenu&&) = default;

    // Adds a submenu to the top level; items added after it go into it.
    HMENU AddSubmenu(std::string_view name, std::string_view caption);
    // Adds an item to the last submenu (or to the top level of a popup menu).
    void AddItem(std::string_view name, UINT id, std::string_view caption, TShortcut shortcut = {});
    void AddSeparator();

    // Sets the caption of the named item or submenu, keeping its shortcut text. False for a
    // name this menu does not have.
    bool SetCaption(std::string_view name, std::string_view caption);
    std::string Caption(std::string_view name) const;
    bool Has(std::string_view name) const { return items_.contains(std::string(name)); }
    UINT IdOf(std::string_view name) const;
    HMENU SubmenuOf(std::string_view name) const;
    void EnableItem(std::string_view name, bool enabled);

    HMENU Handle() const { return handle_; }
    // Hands the menu bar to a window, which destroys it with itself.
    HMENU ReleaseToWindow() { return menu_.Release(); }

    std::vector<ACCEL> Accelerators() const { return accelerators_; }

    // Opens a popup menu at a screen point; its command goes to owner as WM_COMMAND.
    void PopupAt(HWND owner, POINT screenPoint) const;

private:
    TMenu() = default;
    struct Entry {
        HMENU Parent = nullptr;
        UINT Position = 0;
        HMENU Submenu = nullptr;
        UINT Id = 0;
        std::string Shortcut;
    };
    bool SetText(const Entry& entry, const std::string& text);

    UniqueMenu menu_;
    HMENU handle_ = nullptr; // stays valid after ReleaseToWindow
    HMENU current_ = nullptr;
    std::map<std::string, Entry, std::less<>> items_;
    std::vector<ACCEL> accelerators_;
};

UniqueAccel CreateAccelerators(const std::vector<ACCEL>& accelerators);
// "Ctrl+S", "F1", "Del".
std::string ShortcutText(TShortcut shortcut);

} // namespace tq::gui
