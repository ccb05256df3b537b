/*
 * Shared helpers for both windows. They focus and click only controls that can take input,
 * swallowing any exception. They select list rows in four modes with repainting paused, map Help
 * menu tags to document paths and open them, and start programs from the Windows folder.
 */
#include "gui/wnd/WindowServices.h"

#include <vector>

#include "app/ListText.h"
#include "files/FileExistence.h"
#include "files/PathFunctions.h"
#include "platform/CommandLine.h"
#include "platform/System.h"

namespace tq::gui {

namespace {

// Suspends a window's repainting for a scope, resuming it also when an error leaves early.
class TRedrawPause {
public:
    explicit TRedrawPause(const TWindow& window) : window_(window) {
        window_.Send(WM_SETREDRAW, FALSE);
    }
    ~TRedrawPause() {
        // Redraw is turned back on and the whole window invalidated, so the list paints once with
        // every change.
        window_.Send(WM_SETREDRAW, TRUE);
        ::InvalidateRect(window_.Handle(), nullptr, TRUE);
    }
    TRedrawPause(const TRedrawPause&) = delete;
    TRedrawPause& operator=(const TRedrawPause&) = delete;

private:
    TWindow window_;
};

} // namespace

void SafeFocus(const TWindow& control) {
    try {
        if (!control || !control.Visible() || !control.Enabled()) return;
        const HWND root = ::GetAncestor(control.Handle(), GA_ROOT);
        // A control inside a hidden or disabled top-level window is left unfocused.
        if (root && root != control.Handle() &&
            (!::IsWindowVisible(root) || !::IsWindowEnabled(root)))
            return;
        control.Focus();
    } catch (...) {
    }
}

bool ClickIfEnabled(const TWindow& button) {
    try {
        if (!button || !button.Visible() || !button.Enabled()) return false;
        const TWindow parent = button.Parent();
        if (!parent || !parent.Enabled()) return false;
        // Sent as the button itself would send it on a click, so the parent handles it before this
        // returns.
        parent.Send(WM_COMMAND, MAKEWPARAM(button.Id(), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button.Handle()));
        return true;
    } catch (...) {
        return false;
    }
}

void SelectItems(const TListView& list, TSelectMode mode) {
    if (!list) return;
    {
        TRedrawPause pause(list);
        const bool checks = list.HasCheckBoxes();
        const int rows = list.RowCount();
        for (int row = 0; row < rows; ++row) {
            switch (mode) {
            case TSelectMode::All:
                list.SetHighlighted(row, true);
                if (checks) list.SetChecked(row, true);
                break;
            case TSelectMode::None:
                if (checks) list.SetChecked(row, false);
                list.SetHighlighted(row, false);
                break;
            case TSelectMode::Inverse:
                if (checks) {
                    // With check boxes the check is flipped and the highlight follows it, so a
                    // checked, unhighlighted row ends unchecked and unhighlighted.
                    const bool checked = !list.Checked(row);
                    list.SetChecked(row, checked);
                    list.SetHighlighted(row, checked);
                } else {
                    list.SetHighlighted(row, !list.Highlighted(row));
                }
                break;
            case TSelectMode::Highlighted:
                // Without check boxes nothing changes. With them, every row that was highlighted
                // or checked ends both checked and highlighted.
                if (!checks) break;
                if (list.Highlighted(row)) list.SetChecked(row, true);
                if (list.Checked(row)) list.SetHighlighted(row, true);
                break;
            }
        }
        if (mode == TSelectMode::None) {
            const int focused = list.FocusedRow();
            // Removes the focus mark, so no row looks current after clearing.
            if (focused >= 0) list.SetFocusMark(focused, false);
        }
    }
    // This runs after the pause has ended, so redrawing is back on before the list takes the
    // focus.
    SafeFocus(list);
}

std::string HelpDocumentPath(const TEnvironment& env, int tag, THelpWindow window) {
    // ProgramDir is joined without a separator of its own.
    const std::string html = env.ProgramDir + "Documentation\\html\\";
    switch (tag) {
    case 1:
        return html + (window == THelpWindow::Main ? "rarazuvezo.html" : "backuptool.html");
    case 2:
        return html + "FAQ.html";
    case 3:
        return env.ProgramDir + "Documentation\\License Agreement.txt";
    default:
        return {};
    }
}

bool OpenHelpDocument(const TEnvironment& env, int tag, THelpWindow window, std::string& failed) {
    const std::string document = HelpDocumentPath(env, tag, window);
    failed.clear();
    // An unknown tag opens nothing and counts as success, with failed left empty.
    if (document.empty()) return true;
    // A missing file fails before any program starts. The licence goes to Notepad in the Windows
    // folder with its path quoted; the other documents go to the shell's default program.
    const bool opened =
        SafeFileExists(document) &&
        (tag == 3 ? platform::RunProgram(platform::WindowsFolder() + "\\notepad.exe",
                                         platform::QuoteArgument(document))
                  : platform::ShellOpen(document));
    if (!opened) failed = document;
    return opened;
}

bool RunProgram(std::string_view windowsProgram) {
    return platform::RunProgram(platform::WindowsFolder() + "\\" + std::string(windowsProgram), "");
}

} // namespace tq::gui
