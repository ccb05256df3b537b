#pragma once
// One running copy of the program per program folder: two copies would work on the same
// Data and Backups folders (settings, ignore lists, file cache, backup numbers) at once. A
// second start finds the first copy's main window and brings it to the front instead.
// Copies in different folders (a portable one beside an installed one) run side by side.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "gui/wnd/GuiHandles.h"

namespace tq::gui {

class TSingleInstance {
public:
    // Claims the program folder (compared ignoring case) for this process.
    explicit TSingleInstance(std::string_view programDir);
    // No other copy runs from the same folder.
    bool First() const { return first_; }
    // Marks window as the main window of this folder's copy, for a second start to find.
    void Mark(HWND window) const;
    // Brings the folder's marked window of className to the front (restored when minimised).
    // False when there is none.
    bool ActivateFirst(const wchar_t* className) const;

private:
    std::uintptr_t key_ = 0;
    UniqueMutex mutex_;
    bool first_ = true;
};

} // namespace tq::gui
