#pragma once
// The main window under test: shown in a throwaway program folder with the English texts,
// the registry editor's start caught, and Fix looking for moved files nowhere but the file
// cache. Helpers drive its controls by messages as a user would.

#include <windows.h>

#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/BackupForm.h"
#include "gui/MainForm.h"

namespace tq::gui::test {

class MainFormTest : public GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window as start-up shows it.
    void ShowMain();
    const TMainControls& Controls() const { return main.Controls(); }
    static bool Usable(const TWindow& control) { return control.Visible() && control.Enabled(); }
    void Command(UINT id) { main.Send(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // A key pressed in the window, with Ctrl held or not.
    void Key(WPARAM key, bool control = false);
    void ChooseMode(bool deep);
    // Pumps messages until the scan has ended and answers its summary box; the summary's text.
    std::string WaitForScanEnd(DWORD limitMs);
    // The rows of the list (shown texts and the hidden ones).
    std::vector<TListItemEx> Rows() const;
    // Checks or focuses a row through the list control's own messages.
    void SetChecked(int row, bool checked);
    void Focus(int row);
    // Rows added to the list as a scan delivers them (for tests about the list alone): shown
    // key, entry, problem, then the full key, and optionally exact key, exact name and "1"
    // for a whole key.
    void AddRows(const std::vector<std::vector<std::string>>& rows);

    TMainForm main{context};
    TBackupForm backup{context};
    int registryEditorStarts = 0;
};

} // namespace tq::gui::test
