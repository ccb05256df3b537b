/*
 * Builds a menu bar or popup menu addressed by name. AddSubmenu and AddItem append to the system
 * menu and record each entry's parent menu and position in items_. Later lookups use those records
 * to change a caption or enable state and to read ids and submenus. current_ is where items and
 * separators go: the popup itself for Popup, and the last submenu added for Bar, so a bar needs
 * AddSubmenu before its first item. Items with a shortcut also collect an ACCEL for
 * CreateAccelerators and show the shortcut after a tab.
 */
#include "gui/wnd/Menu.h"

#include "platform/Utf.h"

namespace tq::gui {

TMenu TMenu::Bar() {
    TMenu menu;
    // menu_ owns the handle, and handle_ is the raw copy the other methods use.
    menu.menu_.Reset(::CreateMenu());
    menu.handle_ = menu.menu_.Get();
    return menu;
}

TMenu TMenu::Popup() {
    TMenu menu;
    menu.menu_.Reset(::CreatePopupMenu());
    menu.handle_ = menu.menu_.Get();
    menu.current_ = menu.handle_;
    return menu;
}

HMENU TMenu::AddSubmenu(std::string_view name, std::string_view caption) {
    HMENU submenu = ::CreatePopupMenu();
    // The count before appending is the new entry's index, used later for by-position calls.
    const UINT position = static_cast<UINT>(::GetMenuItemCount(handle_));
    // The parent menu owns the submenu from here on.
    ::AppendMenuW(handle_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu),
                  platform::Widen(caption).c_str());
    // A name already present in items_ is replaced.
    items_[std::string(name)] = Entry{handle_, position, submenu, 0, {}};
    current_ = submenu;
    return submenu;
}

void TMenu::AddItem(std::string_view name, UINT id, std::string_view caption, TShortcut shortcut) {
    Entry entry{current_, static_cast<UINT>(::GetMenuItemCount(current_)), nullptr, id, {}};
    if (shortcut.Key != 0) {
        entry.Shortcut = ShortcutText(shortcut);
        // FVIRTKEY makes Key a virtual-key code. The command id equals the menu item's id, so the
        // accelerator and the item send the same WM_COMMAND.
        accelerators_.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | shortcut.Modifiers),
                                      shortcut.Key, static_cast<WORD>(id)});
    }
    std::string text(caption);
    if (!entry.Shortcut.empty()) text += "\t" + entry.Shortcut;
    ::AppendMenuW(current_, MF_STRING, id, platform::Widen(text).c_str());
    items_[std::string(name)] = entry;
}

void TMenu::AddSeparator() {
    ::AppendMenuW(current_, MF_SEPARATOR, 0, nullptr);
}

bool TMenu::SetText(const Entry& entry, const std::string& text) {
    std::wstring wide = platform::Widen(text);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = wide.data();
    // TRUE addresses the item by its position in Parent.
    return ::SetMenuItemInfoW(entry.Parent, entry.Position, TRUE, &info) != 0;
}

bool TMenu::SetCaption(std::string_view name, std::string_view caption) {
    const auto it = items_.find(name);
    if (it == items_.end()) return false;
    std::string text(caption);
    // The recorded shortcut is appended again so the new caption keeps it.
    if (!it->second.Shortcut.empty()) text += "\t" + it->second.Shortcut;
    return SetText(it->second, text);
}

std::string TMenu::Caption(std::string_view name) const {
    const auto it = items_.find(name);
    if (it == items_.end()) return {};
    // Captions of 512 characters or more come back shortened.
    wchar_t buffer[512] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = buffer;
    info.cch = static_cast<UINT>(std::size(buffer));
    if (!::GetMenuItemInfoW(it->second.Parent, it->second.Position, TRUE, &info)) return {};
    std::string text = platform::Narrow(buffer);
    // The shortcut shown after a tab is not part of the caption.
    if (const size_t tab = text.find('\t'); tab != std::string::npos) text.resize(tab);
    return text;
}

UINT TMenu::IdOf(std::string_view name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? 0 : it->second.Id;
}

HMENU TMenu::SubmenuOf(std::string_view name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second.Submenu;
}

void TMenu::EnableItem(std::string_view name, bool enabled) {
    const auto it = items_.find(name);
    if (it == items_.end()) return;
    ::EnableMenuItem(it->second.Parent, it->second.Position,
                     MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TMenu::PopupAt(HWND owner, POINT screenPoint) const {
    ::TrackPopupMenu(handle_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screenPoint.x,
                     screenPoint.y, 0, owner, nullptr);
}

UniqueAccel CreateAccelerators(const std::vector<ACCEL>& accelerators) {
    if (accelerators.empty()) return UniqueAccel();
    // CreateAcceleratorTableW takes a non-const pointer, hence the copy. An empty list gives an
    // empty handle rather than an empty table.
    std::vector<ACCEL> copy = accelerators;
    return UniqueAccel(::CreateAcceleratorTableW(copy.data(), static_cast<int>(copy.size())));
}

std::string ShortcutText(TShortcut shortcut) {
    std::string text;
    if (shortcut.Modifiers & FCONTROL) text += "Ctrl+";
    if (shortcut.Modifiers & FALT) text += "Alt+";
    // Modifiers are written in the order Ctrl, Alt, Shift, so Ctrl and Shift with S gives
    // "Ctrl+Shift+S".
    if (shortcut.Modifiers & FSHIFT) text += "Shift+";
    const WORD key = shortcut.Key;
    // Function key codes are consecutive, so VK_F5 gives "F5".
    if (key >= VK_F1 && key <= VK_F24) return text + "F" + std::to_string(key - VK_F1 + 1);
    if (key == VK_DELETE) return text + "Del";
    // Letters and digits are their own virtual-key codes. Any other key yields only the modifier
    // prefix, such as "Ctrl+".
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return text + static_cast<char>(key);
    return text;
}

} // namespace tq::gui
