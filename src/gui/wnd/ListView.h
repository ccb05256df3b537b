#pragma once
// A report-style list view: columns, rows of cells, check boxes, highlight and focus.
// Columns past VisibleColumnCount are kept at width 0: a row's cells beyond what the user
// sees (the result list's full key path) live with the row there, in order.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/ListText.h"
#include "gui/wnd/Window.h"

namespace tq::gui {

class TListView : public TWindow {
public:
    TListView() = default;
    explicit TListView(HWND hwnd) : TWindow(hwnd) {}

    // The common report-list styles of the program; checkBoxes adds a check box per row.
    static DWORD Style();
    void SetExtendedStyle(bool checkBoxes) const;

    void AddColumn(std::string_view caption, int width) const;
    // A zero-width column for cells the user does not see.
    void AddHiddenColumn();
    int ColumnCount() const;
    int VisibleColumnCount() const { return ColumnCount() - hiddenColumns_; }
    void SetColumnCaption(int column, std::string_view caption) const;
    std::string ColumnCaption(int column) const;
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width) const;
    // The header's sort arrow on column (up for direction 1, down for -1), and on no other.
    void SetSortArrow(int column, int direction) const;
    // The arrow a column's header shows: 1 up, -1 down, 0 none.
    int SortArrow(int column) const;

    // Appends a row: cells[0] is the caption, the rest sub-items. Returns its index.
    int AddRow(const TListRowCells& cells) const;
    int RowCount() const;
    void Clear() const;
    TListRowCells RowCells(int row) const;

    bool HasCheckBoxes() const;
    bool Checked(int row) const;
    void SetChecked(int row, bool checked) const;
    bool Highlighted(int row) const;
    void SetHighlighted(int row, bool highlighted) const;
    bool HasFocusMark(int row) const;
    void SetFocusMark(int row, bool focused) const;
    int FocusedRow() const;

private:
    void SetState(int row, UINT state, UINT mask) const;
    int hiddenColumns_ = 0;
};

} // namespace tq::gui
