#pragma once
// TListViewSorter sorts a list by one column without being told what the column holds:
// before each sort the column's cells vote for one of six styles (plain text, whole
// number, text with one number, priority word, size, date) and the rows are compared by
// the rules of that style, the rest of the row breaking ties. A second sort of the same
// column of the same list, asked for with toggle, reverses the direction.
//
// Calling order: optionally SetDirection; PrepareSort; put the rows in order with
// CompareItems (parameter = column - 1, -1 for the first column); EndSort; GetDirection
// gives the direction used, for the settings. SortList does the middle three at once,
// reading every row once (for lists of many thousands of rows), in the same order
// CompareItems gives; rows that compare equal keep their order.

#include <cstdint>
#include <string_view>

#include "app/ListItemEx.h"
#include "app/SortCells.h"
#include "app/SortableList.h"

namespace tq {

class TListViewSorter {
public:
    void SetDirection(int32_t direction) { direction_ = direction; }
    // The direction of the last sort: 1 ascending, -1 descending (0 before any sort).
    int32_t GetDirection() const { return lastDirection_; }
    // An empty format is ignored.
    void SetDateFormat(std::string_view format);
    // The text a cell holds when there is nothing to show ("N/A"); such cells do not vote.
    void SetNotAvailableText(std::string_view text) { texts_.NotAvailableText = text; }

    // Chooses the direction (toggled when asked and the same column of the same list is
    // sorted again), shows every queued row of the list, and votes on the column's style.
    void PrepareSort(TSortableList& list, int column, bool toggle);
    // -1, 0 or 1, times the prepared direction; 0 when a row is missing.
    int CompareItems(const TListItemEx* a, const TListItemEx* b, int parameter) const;
    void EndSort() { direction_ = 0; }
    // PrepareSort, the rows of the list put in order, EndSort.
    void SortList(TSortableList& list, int column, bool toggle);

    TSortStyle DetectColumnStyle(const TSortableList& list, int column) const;
    TSortStyle DetectStyle(std::string_view cell) const { return DetectCellStyle(cell, texts_); }
    // The style the last PrepareSort chose.
    TSortStyle Style() const { return style_; }

private:
    TSortTexts texts_;
    TSortStyle style_ = TSortStyle::Text;
    int32_t sortDirection_ = 1; // what the comparison uses
    int32_t direction_ = 1;     // for the next sort
    int lastColumn_ = -9;
    int lastColumnCount_ = 0;
    int32_t lastDirection_ = 0;
    const TSortableList* lastList_ = nullptr;
};

} // namespace tq
