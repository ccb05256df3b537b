/*
 * Builds the main window under test and the message-driven helpers that stand in for a user. SetUp
 * loads the English texts, counts registry editor starts instead of starting it, creates the
 * window and the backup form and links them, so every test begins with a created but hidden
 * window. The helpers send messages straight to the window or its list and read the list's model
 * back. TearDown sends WM_CLOSE only while the window still exists, so a test that closed it
 * already is fine.
 */
#include "MainFormTestSupport.h"

#include "gui/wnd/WindowServices.h"

namespace tq::gui::test {

void MainFormTest::SetUp() {
    ShipLanguage("English.lng");
    main.RelocationFoldersOverride.emplace();
    main.StartRegistryEditor = [this] { ++registryEditorStarts; };
    ASSERT_TRUE(main.Create());
    ASSERT_TRUE(backup.Create());
    main.SetBackupForm(&backup);
}

void MainFormTest::TearDown() {
    // Whatever still runs ends before the window goes.
    if (main.Handle()) main.Send(WM_CLOSE);
}

void MainFormTest::ShowMain() {
    main.FormShow();
    ASSERT_TRUE(main.Visible());
}

void MainFormTest::Key(WPARAM key, bool control) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // Ctrl is faked in the thread's keyboard state (0x80 marks a key as down) for this one
    // WM_KEYDOWN only; restoring the saved byte afterwards keeps a held Ctrl from leaking into the
    // next key.
    const BYTE saved = keys[VK_CONTROL];
    keys[VK_CONTROL] = control ? 0x80 : 0;
    ::SetKeyboardState(keys);
    main.Send(WM_KEYDOWN, key, 1);
    keys[VK_CONTROL] = saved;
    ::SetKeyboardState(keys);
}

void MainFormTest::ChooseMode(bool deep) {
    Controls().OptNormalMode.Send(BM_SETCHECK, deep ? BST_UNCHECKED : BST_CHECKED);
    Controls().OptDeepMode.Send(BM_SETCHECK, deep ? BST_CHECKED : BST_UNCHECKED);
}

std::string MainFormTest::WaitForScanEnd(DWORD limitMs) {
    TMessageBoxAnswer answer(IDOK);
    EXPECT_TRUE(PumpMessagesUntil([&] { return answer.Answered(); }, limitMs))
        << "the scan did not end with its summary";
    EXPECT_EQ(main.State(), TMainForm::TState::Results);
    return answer.Text();
}

std::vector<TListItemEx> MainFormTest::Rows() const {
    const TResultListModel& model = const_cast<TMainForm&>(main).ResultList().Model();
    std::vector<TListItemEx> rows;
    for (size_t i = 0; i < model.ItemCount(); ++i)
        rows.push_back(model.Item(i));
    return rows;
}

void MainFormTest::SetChecked(int row, bool checked) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // State image 2 is a ticked checkbox and 1 an empty one, so false means unchecked rather than
    // no checkbox at all.
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    main.List().Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void MainFormTest::Focus(int row) {
    LVITEMW item{};
    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    item.state = LVIS_FOCUSED | LVIS_SELECTED;
    main.List().Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void MainFormTest::AddRows(const std::vector<std::vector<std::string>>& rows) {
    TResultListModel& model = main.ResultList().Model();
    for (const std::vector<std::string>& row : rows) {
        TNewItem item;
        item.DisplayKey = row.at(0);
        item.Entry = row.at(1);
        item.Problem = row.at(2);
        // With only three strings, as in {"A","B","C"}, Key becomes "A". The exact fields are set
        // only when all seven strings are given; four to six leave them at their defaults.
        item.Key = row.size() > 3 ? row[3] : row[0];
        if (row.size() > 6) {
            item.ExactKey = row[4];
            item.ExactEntry = row[5];
            item.WholeKey = row[6] == "1";
        }
        model.AddFinding(item);
    }
    model.FlushAll();
}

} // namespace tq::gui::test
