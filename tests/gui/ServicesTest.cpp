/*
 * Exercises window helper services against real controls placed in a visible host window:
 * SelectItems on a list view in its four modes, ClickIfEnabled, SafeFocus, the modal input box and
 * the idle executor. The fixture creates the host in SetUp, and every control is added through the
 * host's TControls, which it releases when the window is destroyed. Button clicks reach the host
 * as WM_COMMAND and are recorded in Clicks, which the click test compares against exact id lists.
 * The input-box test acts from inside the modal loop through a TLater callback, and the idle test
 * uses PumpUntil to keep messages flowing until its task has run.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/IdleExecutor.h"
#include "files/FileFunctions.h"
#include "gui/wnd/Controls.h"
#include "gui/wnd/CustomWindow.h"
#include "gui/wnd/InputBox.h"
#include "gui/wnd/ListView.h"
#include "gui/wnd/WindowServices.h"
#include "platform/System.h"

namespace tq::gui::test {
namespace {

// A plain window holding the controls under test; it counts the clicks it is sent.
class THostWindow : public TCustomWindow {
public:
    // Ids of BN_CLICKED commands in arrival order; tests compare the whole vector, so a stray or
    // repeated click makes them fail.
    std::vector<int> Clicks;
    TControls Controls;

protected:
    // Returns true for every command, not only for clicks.
    bool OnCommand(int id, int code, HWND) override {
        if (code == BN_CLICKED) Clicks.push_back(id);
        return true;
    }
    void OnDestroy() override { Controls.ReleaseAll(); }
};

class Services : public GuiTest {
protected:
    void SetUp() override {
        // An ASSERT here ends the test, because every test adds its children to this window's
        // handle.
        ASSERT_TRUE(host.CreateWindowOfClass(L"TavenquistTestHost", "host",
                                             WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 400, 300));
    }
    // The returned TListView only wraps the handle, while host.Controls owns the control;
    // checkBoxes is passed to SetExtendedStyle so that rows get check boxes.
    TListView AddList(bool checkBoxes) {
        TListView list(
            host.Controls.Add("List", host.Handle(), WC_LISTVIEWW, "", TListView::Style(), 0, 7)
                .Handle());
        list.SetExtendedStyle(checkBoxes);
        list.Move(0, 0, 380, 200);
        return list;
    }
    THostWindow host;
};

struct TRowState {
    bool Checked;
    bool Highlighted;
};

// Snapshots the check and highlight of every row, so that one EXPECT_EQ can compare the whole
// list.
std::vector<TRowState> States(const TListView& list) {
    std::vector<TRowState> states;
    for (int row = 0; row < list.RowCount(); ++row)
        states.push_back({list.Checked(row), list.Highlighted(row)});
    return states;
}

// Together with PrintTo, this lets EXPECT_EQ compare vectors of row states and print a failure as
// "checked/hi".
bool operator==(const TRowState& a, const TRowState& b) {
    return a.Checked == b.Checked && a.Highlighted == b.Highlighted;
}

void PrintTo(const TRowState& s, std::ostream* out) {
    *out << (s.Checked ? "checked" : "unchecked") << "/" << (s.Highlighted ? "hi" : "-");
}

TEST_F(Services, SelectItemsInItsFourModes) {
    TListView list = AddList(true);
    list.AddColumn("Key", 100);
    for (const char* key : {"a", "b", "c", "d"})
        list.AddRow({key});
    // Row 0 checked only, row 1 highlighted only, row 2 both, row 3 neither; row 1 focused.
    const auto reset = [&] {
        const TRowState start[] = {{true, false}, {false, true}, {true, true}, {false, false}};
        for (int row = 0; row < 4; ++row) {
            list.SetChecked(row, start[row].Checked);
            list.SetHighlighted(row, start[row].Highlighted);
        }
        // Row 1 carries the focus mark, so each case can show whether its mode keeps a focused
        // row.
        list.SetFocusMark(1, true);
    };
    struct Case {
        TSelectMode mode;
        std::vector<TRowState> want;
        bool focusMarkLeft;
    } cases[] = {
        {TSelectMode::All, {{true, true}, {true, true}, {true, true}, {true, true}}, true},
        {TSelectMode::None,
         {{false, false}, {false, false}, {false, false}, {false, false}},
         false},
        {TSelectMode::Inverse, {{false, false}, {true, true}, {false, false}, {true, true}}, true},
        {TSelectMode::Highlighted,
         {{true, true}, {true, true}, {true, true}, {false, false}},
         true},
    };
    // Each case starts from the same reset, so no mode builds on the one before it. Inverse, for
    // example, flips the check and makes the highlight follow it: row 0 (checked only) ends with
    // neither, and row 1 (highlighted only) ends with both. Highlighted gives both to any row with
    // a check or a highlight, so only row 3 stays clear.
    for (const Case& c : cases) {
        // The mode is traced as an int so that a failure names its case.
        SCOPED_TRACE(static_cast<int>(c.mode));
        reset();
        SelectItems(list, c.mode);
        EXPECT_EQ(States(list), c.want);
        // Only None is expected to leave no focused row.
        EXPECT_EQ(list.FocusedRow() >= 0, c.focusMarkLeft);
    }
}

// Without check boxes, Inverse turns row 0 off and row 1 on, and Highlighted then keeps row 1
// highlighted.
TEST_F(Services, SelectItemsWithoutCheckBoxesFlipsTheHighlight) {
    TListView list = AddList(false);
    list.AddColumn("Description", 100);
    for (const char* key : {"a", "b"})
        list.AddRow({key});
    list.SetHighlighted(0, true);
    SelectItems(list, TSelectMode::Inverse);
    EXPECT_FALSE(list.Highlighted(0));
    EXPECT_TRUE(list.Highlighted(1));
    SelectItems(list, TSelectMode::Highlighted);
    EXPECT_TRUE(list.Highlighted(1));
}

TEST_F(Services, ClickIfEnabledSkipsAHiddenOrDisabledButton) {
    const TWindow shown = AddFlatButton(host.Controls, "Shown", host.Handle(), "Shown", 11);
    const TWindow hidden = AddFlatButton(host.Controls, "Hidden", host.Handle(), "Hidden", 12);
    const TWindow disabled = AddFlatButton(host.Controls, "Disabled", host.Handle(), "Off", 13);
    hidden.Show(false);
    disabled.Enable(false);
    EXPECT_TRUE(ClickIfEnabled(shown));
    EXPECT_FALSE(ClickIfEnabled(hidden));
    EXPECT_FALSE(ClickIfEnabled(disabled));
    // A TWindow with no handle is refused without any message being sent.
    EXPECT_FALSE(ClickIfEnabled(TWindow()));
    EXPECT_EQ(host.Clicks, std::vector<int>{11});
    // A disabled parent stops it too.
    host.Enable(false);
    // The button itself is still shown and enabled; only its parent is disabled.
    EXPECT_FALSE(ClickIfEnabled(shown));
    EXPECT_EQ(host.Clicks, std::vector<int>{11});
}

TEST_F(Services, SafeFocusLeavesAControlThatCannotTakeTheFocus) {
    const TWindow first = AddFlatButton(host.Controls, "First", host.Handle(), "1", 21);
    const TWindow second = AddFlatButton(host.Controls, "Second", host.Handle(), "2", 22);
    ::SetActiveWindow(host.Handle());
    SafeFocus(first);
    EXPECT_TRUE(first.Focused());
    second.Enable(false);
    // Focus stays on the first button when the target is disabled, and again further down when it
    // is hidden.
    SafeFocus(second);
    EXPECT_TRUE(first.Focused());
    second.Enable(true);
    second.Show(false);
    SafeFocus(second);
    EXPECT_TRUE(first.Focused());
}

TEST_F(Services, TheInputBoxGivesTheEditedTextOnOkOnly) {
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        TInputBox box;
        box.Caption = "Backup";
        box.Prompt = "Describe this backup:";
        box.Text = "before";
        std::string shownText;
        // Runs while Execute's modal loop is active. It returns false until the edit control
        // exists; after that it records the text shown, types new text with a non-ASCII character
        // and sends the button id under test.
        TLater answer([&] {
            if (!box.Edit()) return false;
            shownText = box.Edit().Text();
            box.Edit().SetText("Ä new description");
            // The lParam always carries the OK button's handle, so only the id in wParam separates
            // OK from Cancel.
            box.Send(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(box.OkButton().Handle()));
            return true;
        });
        // Blocks in the modal loop until the callback's command closes the box.
        const bool confirmed = box.Execute(host.Handle());
        EXPECT_EQ(shownText, "before");
        EXPECT_EQ(confirmed, button == IDOK);
        EXPECT_EQ(box.Text, button == IDOK ? "Ä new description" : "before");
        EXPECT_TRUE(host.Enabled()); // the owner takes input again
    }
}

// The idle executor's main-thread routine arrives through the message loop's wake-up.
TEST_F(Services, AnIdleExecutorRunsThroughTheMessageLoopNoSoonerThanItsDelay) {
    // The shared pointer is copied into the task, so the counter stays valid however long the
    // executor keeps that copy; -1 means the task has not run yet.
    auto ranAfter = std::make_shared<std::atomic<int64_t>>(-1);
    const DWORD start = ::GetTickCount();
    TIdleExecutor::Start([ranAfter, start] { *ranAfter = ::GetTickCount() - start; }, true, 500);
    PumpUntil([&] { return ranAfter->load() >= 0; }, "the idle task");
    // Elapsed ticks from the start must reach the 500 passed to Start.
    EXPECT_GE(ranAfter->load(), 500);
}

} // namespace
} // namespace tq::gui::test
