#pragma once
// Message boxes and the save dialog.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tq::gui {

// A modal message box owned by owner (the application's main window); the button pressed
// (IDYES, IDOK ...).
int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT style);
// A modal box with the information icon and OK.
void ShowInfo(HWND owner, std::string_view caption, std::string_view text);

// The save dialog for a text file: filter "<description> (*.txt)", starting in folder with
// the suggested name, default extension ".txt". The confirmed name, with ".txt" appended
// when it has no extension; nothing when cancelled.
std::optional<std::string> AskTextFileName(HWND owner, std::string_view filterDescription,
                                           std::string_view folder, std::string_view suggested);
// The user's Documents folder; empty when the system names none.
std::string DocumentsFolder();

} // namespace tq::gui
