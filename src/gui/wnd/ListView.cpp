/*
 * Wraps a report-mode list view with UTF-8 text; each method sends the matching LVM_ or HDM_
 * message to the control or its header. Rows are lists of cell strings, written by AddRow and read
 * back column by column by RowCells. Zero-width columns from AddHiddenColumn are counted in
 * hiddenColumns_, so VisibleColumnCount leaves them out. Check marks, selection and focus go
 * through SetState on the item state bits.
 */
#include "gui/wnd/ListView.h"

#include "platform/Utf.h"

namespace tq::gui {

DWORD TListView::Style() {
    return WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
}

void TListView::SetExtendedStyle(bool checkBoxes) const {
    DWORD ex = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER;
    if (checkBoxes) ex |= LVS_EX_CHECKBOXES;
    ListView_SetExtendedListViewStyle(hwnd_, ex);
}

void TListView::AddColumn(std::string_view caption, int width) const {
    std::wstring text = platform::Widen(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = text.data();
    column.cx = width;
    // Inserting at the current column count appends the column.
    Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(ColumnCount()), reinterpret_cast<LPARAM>(&column));
}

void TListView::AddHiddenColumn() {
    AddColumn("", 0);
    ++hiddenColumns_;
}

int TListView::ColumnCount() const {
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    // Returns 0 when the control has no header.
    return header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void TListView::SetColumnCaption(int column, std::string_view caption) const {
    std::wstring text = platform::Widen(caption);
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = text.data();
    Send(LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
}

std::string TListView::ColumnCaption(int column) const {
    wchar_t buffer[256] = {};
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = buffer;
    // Captions longer than 255 characters come back shortened.
    info.cchTextMax = static_cast<int>(std::size(buffer));
    if (!Send(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)))
        return {};
    return platform::Narrow(buffer);
}

void TListView::SetSortArrow(int column, int direction) const {
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(&item)))
            continue;
        // Every column's arrow is cleared first, so at most one header shows an arrow. A column
        // outside the range leaves none, and direction 0 counts as up.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column) item.fmt |= direction < 0 ? HDF_SORTDOWN : HDF_SORTUP;
        ::SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(&item));
    }
}

int TListView::SortArrow(int column) const {
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                        reinterpret_cast<LPARAM>(&item)))
        return 0;
    if (item.fmt & HDF_SORTUP) return 1;
    return (item.fmt & HDF_SORTDOWN) ? -1 : 0;
}

int TListView::ColumnWidth(int column) const {
    return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}

void TListView::SetColumnWidth(int column, int width) const {
    Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

int TListView::AddRow(const TListRowCells& cells) const {
    std::wstring caption = platform::Widen(cells.empty() ? std::string() : cells[0]);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Inserting at the row count appends. With empty cells the caption is empty.
    item.iItem = RowCount();
    item.pszText = caption.data();
    const int row = static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A negative index means the insert failed, and no sub-items are written.
    if (row < 0) return row;
    for (size_t k = 1; k < cells.size(); ++k) {
        std::wstring text = platform::Widen(cells[k]);
        LVITEMW sub{};
        sub.iSubItem = static_cast<int>(k);
        sub.pszText = text.data();
        Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    }
    return row;
}

int TListView::RowCount() const {
    return static_cast<int>(Send(LVM_GETITEMCOUNT));
}

void TListView::Clear() const {
    Send(LVM_DELETEALLITEMS);
}

TListRowCells TListView::RowCells(int row) const {
    TListRowCells cells;
    // At least the caption column is read, even when there is no header.
    const int columns = std::max(1, ColumnCount());
    for (int column = 0; column < columns; ++column) {
        std::vector<wchar_t> buffer(1024);
        LVITEMW item{};
        item.iSubItem = column;
        int length = 0;
        // The control copies at most the buffer; grow it until the text fits.
        for (;;) {
            item.pszText = buffer.data();
            item.cchTextMax = static_cast<int>(buffer.size());
            length = static_cast<int>(
                Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
            // A length of size-1 may mean the text was cut. With 1024 characters, a length of 1023
            // retries with 4096, then 16384, and so on.
            if (length < static_cast<int>(buffer.size()) - 1) break;
            buffer.resize(buffer.size() * 4);
        }
        cells.push_back(platform::Narrow(std::wstring_view(buffer.data(), length)));
    }
    return cells;
}

bool TListView::HasCheckBoxes() const {
    return (ListView_GetExtendedListViewStyle(hwnd_) & LVS_EX_CHECKBOXES) != 0;
}

bool TListView::Checked(int row) const {
    // The state image index sits in bits 12 and up, and index 2 means checked. State 0x2000 gives
    // 2-1=1, so true; state 0x1000 gives 0, so false.
    return ((Send(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
}

void TListView::SetChecked(int row, bool checked) const {
    // Index 1 shows the empty box and index 2 the checked one.
    SetState(row, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

bool TListView::Highlighted(int row) const {
    return (Send(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void TListView::SetHighlighted(int row, bool highlighted) const {
    SetState(row, highlighted ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool TListView::HasFocusMark(int row) const {
    return (Send(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
}

void TListView::SetFocusMark(int row, bool focused) const {
    SetState(row, focused ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

int TListView::FocusedRow() const {
    // Starting at -1 searches from the first row. The result is -1 when no row has focus.
    return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void TListView::SetState(int row, UINT state, UINT mask) const {
    LVITEMW item{};
    // Only the bits in mask change. SetHighlighted(row, false) passes state 0 with mask
    // LVIS_SELECTED, which clears selection and keeps the other state bits.
    item.stateMask = mask;
    item.state = state;
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

} // namespace tq::gui
