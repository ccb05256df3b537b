#pragma once
// Small services both windows share: focusing and clicking controls safely, selecting rows,
// saving a list as text, opening the help documents and starting outside programs.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/Environment.h"
#include "app/ListItemEx.h"
#include "gui/wnd/ListView.h"
#include "gui/wnd/Window.h"

namespace tq::gui {

// Focuses the control when it can take the focus: enabled and visible, and its window
// visible and enabled. Never throws.
void SafeFocus(const TWindow& control);
// Clicks the button (its parent sees BN_CLICKED) only when it is visible, enabled and its
// parent is enabled. True when it clicked. Never throws.
bool ClickIfEnabled(const TWindow& button);

// Checks and highlights rows as the mode says (the list's own change notifications fire
// for every row changed), with repainting suspended meanwhile, then focuses the list.
void SelectItems(const TListView& list, TSelectMode mode);

// The Help menu's documents: tag 1 the window's own help page, 2 the FAQ, 3 the licence
// (shown in Notepad). False when the document is missing or could not be opened (no
// program is set to open it); failed then names the document.
enum class THelpWindow { Main, Backup };
bool OpenHelpDocument(const TEnvironment& env, int tag, THelpWindow window, std::string& failed);
// Where a Help menu tag's document lies; empty for an unknown tag.
std::string HelpDocumentPath(const TEnvironment& env, int tag, THelpWindow window);

// Starts a program of the Windows folder ("regedit.exe") by its full path, no arguments.
bool RunProgram(std::string_view windowsProgram);

} // namespace tq::gui
