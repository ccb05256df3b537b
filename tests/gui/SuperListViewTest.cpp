/*
 * Tests TSuperListView, a list control paired with a TResultListModel, hosted in a window that
 * records the list's notifications. SetUp creates the host, then the view with three visible
 * columns, and appends every (selected, highlighted) pair the model reports through
 * OnSelectionNumberChanges to events. Rows are queued with AddItem and reach the control on a
 * heartbeat tick or on FlushAll. The helpers read what the control itself reports through
 * list-view messages and imitate clicks, keys and header clicks by sending mouse and key messages.
 * Most tests end by checking that the model and the control agree row by row.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/SuperListView.h"

namespace tq::gui::test {
namespace {

// Child id given to the view; the host uses it to keep only the list's notifications.
constexpr int kListId = 4711;

// The window that hosts the list; it keeps the list notifications passed on to it.
class THost : public TCustomWindow {
public:
    std::vector<UINT> Codes;

protected:
    // Records only codes from the list's id and returns false without touching the result.
    bool OnNotify(NMHDR& header, LRESULT&) override {
        if (header.idFrom == kListId) Codes.push_back(header.code);
        return false;
    }
};

// One row's texts: the key, two shown cells and the path, which the control keeps as a hidden
// fourth cell.
struct TRow {
    std::string Key, Entry, Problem, Path;
};

class SuperList : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateWindowOfClass(L"TavenquistListTestHost", "host",
                                             WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 640, 480));
        const TListColumn columns[] = {{"Key", 200}, {"Entry", 150}, {"Problem", 150}};
        ASSERT_TRUE(view.Create(host.Handle(), RECT{0, 0, 600, 420}, kListId, columns, 1));
        // Tests read events.back() to get the counts from the latest report.
        model().OnSelectionNumberChanges = [this](int32_t selected, int32_t highlighted) {
            events.emplace_back(selected, highlighted);
        };
    }

    TResultListModel& model() { return view.Model(); }
    const TListView& list() { return view.List(); }

    // The key becomes the item name, and the other texts become its cells in order, with Path
    // last.
    void Add(const TRow& row) { model().AddItem(row.Key, {row.Entry, row.Problem, row.Path}); }
    // Rows named key0, key1 ... shown at once.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            Add({"key" + n, "entry " + n, "problem " + n, "HKEY_CURRENT_USER\\key" + n});
        }
        // Pushes the queued rows into the control at once, so the count holds without waiting for
        // a tick.
        model().FlushAll();
        ASSERT_EQ(list().RowCount(), count);
    }

    // What the control draws: it asks for the check mark like any cell.
    bool ShownChecked(int row) {
        // The state-image bits hold the check box: image 2 is the checked box in the list-view
        // convention, so a row with image 1, or no image at all, reads as unchecked.
        LVITEMW item{};
        item.mask = LVIF_STATE;
        item.iItem = row;
        item.stateMask = LVIS_STATEIMAGEMASK;
        list().Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return (item.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    }
    bool ShownSelected(int row) { return list().Highlighted(row); }
    // at() stops with an exception if a row has fewer cells than the requested column.
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < list().RowCount(); ++row)
            texts.push_back(list().RowCells(row).at(static_cast<size_t>(column)));
        return texts;
    }
    // The rows the control shows checked, and those it shows selected.
    std::vector<int> ShownCheckedRows() {
        std::vector<int> rows;
        for (int row = 0; row < list().RowCount(); ++row)
            if (ShownChecked(row)) rows.push_back(row);
        return rows;
    }
    std::vector<int> ShownSelectedRows() {
        std::vector<int> rows;
        for (int row = 0; row < list().RowCount(); ++row)
            if (ShownSelected(row)) rows.push_back(row);
        return rows;
    }
    // Every row's model flags must equal the control's, and the row number goes into each failure
    // message.
    void ExpectModelMatchesControl() {
        for (int row = 0; row < list().RowCount(); ++row) {
            EXPECT_EQ(model().Checked(row), ShownChecked(row)) << "row " << row;
            EXPECT_EQ(model().Highlighted(row), ShownSelected(row)) << "row " << row;
        }
    }
    // Lets posted follow-ups run.
    void Settle() { ProcessMessages(); }

    // A left click inside the row's check box, found by the control's own hit test.
    void ClickCheckBox(int row) {
        RECT bounds{};
        // LVM_GETITEMRECT reads which part of the item to measure from the rectangle's left field.
        bounds.left = LVIR_BOUNDS;
        ASSERT_TRUE(list().Send(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds)));
        // Scans at most 60 pixels from the row's left edge along its vertical middle, hit-testing
        // each x until the hit is this row's state icon. The FAIL at the end reports a row whose
        // check box lies outside that span.
        const int y = (bounds.top + bounds.bottom) / 2;
        for (int x = bounds.left; x < bounds.left + 60; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = {x, y};
            if (list().Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row &&
                (hit.flags & LVHT_ONITEM) == LVHT_ONITEMSTATEICON) {
                list().Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
                list().Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
                return;
            }
        }
        FAIL() << "no check box found in row " << row;
    }
    // Clicks 20 pixels into the label; keys such as MK_SHIFT go into both messages, so the click
    // extends the selection.
    void ClickRow(int row, WPARAM keys) {
        RECT label{};
        label.left = LVIR_LABEL;
        ASSERT_TRUE(list().Send(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label)));
        const LPARAM at = MAKELPARAM(label.left + 20, (label.top + label.bottom) / 2);
        list().Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        list().Send(WM_LBUTTONUP, keys, at);
    }
    // The focus mark is set first because Space acts on the focused row.
    void PressSpaceOn(int row) {
        list().SetFocusMark(row, true);
        list().Send(WM_KEYDOWN, VK_SPACE, 0);
        list().Send(WM_KEYUP, VK_SPACE, 0);
    }
    // A click on a column header, through the header control.
    void ClickHeader(int column) {
        // The header is a separate control; the click lands in the middle of the column's header
        // item.
        HWND header = reinterpret_cast<HWND>(list().Send(LVM_GETHEADER));
        RECT r{};
        ASSERT_TRUE(::SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r)));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(header, WM_LBUTTONUP, 0, at);
    }

    // The host is declared before the view, so members are destroyed in reverse order and the view
    // goes first while its parent window still exists.
    THost host;
    TSuperListView view;
    std::vector<std::pair<int32_t, int32_t>> events;
};

TEST_F(SuperList, QueuedRowsAppearAfterATickWithTheirHiddenTexts) {
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        Add({"key" + n, "entry " + n, "problem " + n, "HKEY_CURRENT_USER\\Software\\key" + n});
    }
    // Rows were queued without FlushAll, so the control stays empty until a heartbeat tick.
    EXPECT_EQ(list().RowCount(), 0);
    EXPECT_EQ(model().SelectedCount(), 0);

    PumpUntil([&] { return list().RowCount() == 10; }, "the heartbeat to show the rows");
    // Every column, the hidden one with the full key path included, comes from the row.
    const std::vector<std::string> want = {"key7", "entry 7", "problem 7",
                                           "HKEY_CURRENT_USER\\Software\\key7"};
    EXPECT_EQ(list().RowCells(7), want);

    // A check made through the control is counted at the next tick.
    list().SetChecked(3, true);
    PumpUntil([&] { return !events.empty() && events.back().first == 1; }, "the count");
    // A check also highlights its row, so both counts are 1.
    EXPECT_EQ(events.back(), std::make_pair(1, 1));
    EXPECT_EQ(model().SelectedCount(), 1);
}

// Each way toggles row 2 on and then off; every case ends unchecked, so the next one starts from
// the same state.
TEST_F(SuperList, EveryWayOfTickingACheckBoxReachesTheCountsAndTheHighlight) {
    Fill(6);
    struct Case {
        const char* way;
        std::function<void(int)> toggle;
    } cases[] = {
        {"LVM_SETITEMSTATE", [&](int row) { list().SetChecked(row, !list().Checked(row)); }},
        {"a click on the check box", [&](int row) { ClickCheckBox(row); }},
        {"the Space key", [&](int row) { PressSpaceOn(row); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        c.toggle(2);
        Settle();
        EXPECT_TRUE(model().Checked(2));
        EXPECT_TRUE(ShownChecked(2));
        EXPECT_TRUE(ShownSelected(2)) << "a checked row is highlighted";
        EXPECT_TRUE(list().Checked(2));
        // Called directly, so events.back() holds the fresh counts without waiting for a tick.
        model().UpdateCounts(false);
        EXPECT_EQ(events.back(), std::make_pair(1, 1));

        c.toggle(2);
        Settle();
        EXPECT_FALSE(ShownChecked(2));
        EXPECT_FALSE(ShownSelected(2)) << "unchecking removes the highlight";
        model().UpdateCounts(false);
        EXPECT_EQ(events.back(), std::make_pair(0, 0));
        ExpectModelMatchesControl();
    }
}

TEST_F(SuperList, TheControlsSelectionIsTheModelsHighlight) {
    Fill(8);
    list().SetChecked(5, true);
    ClickRow(1, 0);
    ClickRow(3, MK_SHIFT); // rows 1 to 3, and the checked row 5 stays highlighted
    Settle();
    // Rows 1 to 3 come from the shift-click, and row 5 is there because it is checked.
    EXPECT_EQ(ShownSelectedRows(), (std::vector<int>{1, 2, 3, 5}));
    ExpectModelMatchesControl();

    // Every row unselected by the control: the checked row comes back highlighted.
    list().SetHighlighted(-1, false);
    Settle();
    EXPECT_EQ(ShownSelectedRows(), std::vector<int>{5});
    ExpectModelMatchesControl();

    // Row -1 addresses every row: afterwards one row is checked and all eight are highlighted.
    list().SetHighlighted(-1, true);
    Settle();
    model().UpdateCounts(false);
    EXPECT_EQ(events.back(), std::make_pair(1, 8));

    // Check every row in one message, then uncheck them all.
    list().SetChecked(-1, true);
    model().UpdateCounts(false);
    EXPECT_EQ(events.back(), std::make_pair(8, 8));
    // Unchecking all rows also clears every highlight, including the ones the control had just
    // selected.
    list().SetChecked(-1, false);
    Settle();
    EXPECT_TRUE(ShownSelectedRows().empty());
    ExpectModelMatchesControl();
}

// Twelve rows minus the four checked ones leaves eight. The highlighted row key6 moves from index
// 6 to index 3, and the report becomes (0, 1).
TEST_F(SuperList, DeleteSelectedRemovesExactlyTheCheckedRows) {
    Fill(12);
    for (int row : {0, 3, 4, 11})
        list().SetChecked(row, true);
    list().SetHighlighted(6, true); // highlighted, not checked: stays
    model().DeleteSelected();
    Settle();

    EXPECT_EQ(Column(0), (std::vector<std::string>{"key1", "key2", "key5", "key6", "key7", "key8",
                                                   "key9", "key10"}));
    EXPECT_EQ(Column(3)[2], "HKEY_CURRENT_USER\\key5") << "hidden texts move with their rows";
    EXPECT_TRUE(ShownCheckedRows().empty());
    EXPECT_EQ(ShownSelectedRows(), std::vector<int>{3});
    EXPECT_EQ(events.back(), std::make_pair(0, 1));
    ExpectModelMatchesControl();

    // All rows checked: the list empties.
    list().SetChecked(-1, true);
    // No Settle is needed, because the row count and the report are checked right after the
    // delete.
    model().DeleteSelected();
    EXPECT_EQ(list().RowCount(), 0);
    EXPECT_EQ(events.back(), std::make_pair(0, 0));
}

// Rows go in as 10, 9, 2, 33, 1, and the check is set on row 0 (item 10). Ascending order puts
// "item 10" after "item 9", so numbers compare by value: plain text order would put it before
// "item 2". The checked row moves to index 3, and to index 1 once the order is reversed. OnSorted
// records each (column, direction) pair.
TEST_F(SuperList, AColumnClickSortsTheControlAndReversesOnTheSecondClick) {
    std::vector<std::pair<int, int32_t>> sorted;
    view.OnSorted = [&](int column, int32_t direction) { sorted.emplace_back(column, direction); };
    for (int n : {10, 9, 2, 33, 1})
        Add({"key" + std::to_string(n), "item " + std::to_string(n), "p", "path"});
    model().FlushAll();
    list().SetChecked(0, true); // the row of item 10

    ClickHeader(1);
    EXPECT_EQ(Column(1),
              (std::vector<std::string>{"item 1", "item 2", "item 9", "item 10", "item 33"}));
    EXPECT_EQ(ShownCheckedRows(), std::vector<int>{3}) << "the check stays with its row";
    EXPECT_EQ(ShownSelectedRows(), std::vector<int>{3});
    ExpectModelMatchesControl();

    ClickHeader(1);
    EXPECT_EQ(Column(1),
              (std::vector<std::string>{"item 33", "item 10", "item 9", "item 2", "item 1"}));
    EXPECT_EQ(ShownCheckedRows(), std::vector<int>{1});

    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"key1", "key2", "key9", "key10", "key33"}));
    // Column 1 ascending, then descending, then column 0 ascending: direction 1 means ascending
    // and -1 descending.
    EXPECT_EQ(sorted, (std::vector<std::pair<int, int32_t>>{{1, 1}, {1, -1}, {0, 1}}));
    EXPECT_EQ(view.SortColumn(), 0);
    EXPECT_EQ(view.SortDirection(), 1);

    // A saved sort, applied without a click.
    view.ApplySorting(1, -1);
    EXPECT_EQ(Column(1).front(), "item 33");
    // ApplySorting reorders the rows but does not call OnSorted.
    EXPECT_EQ(sorted.size(), 3u);
}

TEST_F(SuperList, TheHostSeesTheListsOtherNotificationsAsItsChilds) {
    Fill(3);
    // A Delete key press and a row click, to see which notifications reach the host.
    list().Send(WM_KEYDOWN, VK_DELETE, 0);
    ClickRow(1, 0);
    const auto has = [&](UINT code) {
        return std::find(host.Codes.begin(), host.Codes.end(), code) != host.Codes.end();
    };
    EXPECT_TRUE(has(LVN_KEYDOWN));
    EXPECT_TRUE(has(LVN_ITEMCHANGED));
    EXPECT_TRUE(has(NM_CLICK));
    // The host must never receive requests for cell texts.
    EXPECT_FALSE(has(LVN_GETDISPINFOW)) << "cells are the list's own business";
}

} // namespace
} // namespace tq::gui::test
