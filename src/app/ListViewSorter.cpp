/*
 * Sorts a list by one column. PrepareSort settles the direction, shows every queued row and lets
 * the column's cells vote on a style. CompareItems then compares two rows by that style for a sort
 * run elsewhere, while SortList builds each row's record once and sorts an index permutation that
 * the list applies. The list, column, column count and direction of the last sort are kept to
 * decide whether a toggled sort reverses.
 */
#include "app/ListViewSorter.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "app/SortRecord.h"
#include "files/TextFunctions.h"
#include "platform/LocaleText.h"

namespace tq {

void TListViewSorter::SetDateFormat(std::string_view format) {
    if (!format.empty()) texts_.DateFormat = format;
}

void TListViewSorter::PrepareSort(TSortableList& list, int column, bool toggle) {
    if (toggle) {
        const bool again =
            &list == lastList_ && list.ColumnCount() == lastColumnCount_ && column == lastColumn_;
        // Toggle gives -1 only right after an ascending sort of the same column of the same list
        // with the same column count; any other toggled sort ascends, so three toggled sorts of
        // one column go 1, -1, 1.
        direction_ = again && lastDirection_ == 1 ? -1 : 1;
    }
    // EndSort leaves direction_ at 0, so a later sort without toggle or SetDirection ascends; any
    // value other than 1 or -1 also becomes 1.
    if (direction_ != 1 && direction_ != -1) direction_ = 1;
    // Queued rows are moved in first so that they vote and are sorted too.
    list.FlushAll();
    lastColumnCount_ = list.ColumnCount();
    lastList_ = &list;
    lastColumn_ = column;
    lastDirection_ = direction_;
    style_ = DetectColumnStyle(list, column);
    sortDirection_ = direction_;
}

int TListViewSorter::CompareItems(const TListItemEx* a, const TListItemEx* b, int parameter) const {
    if (!a || !b) return 0;
    const TSortRecord ra = MakeSortRecord(*a, parameter, style_, texts_, {});
    const TSortRecord rb = MakeSortRecord(*b, parameter, style_, texts_, {});
    // Records are rebuilt on every call here, without a locale sort key; SortList builds them once
    // per row instead.
    return CompareSortRecords(ra, rb, style_, false) * sortDirection_;
}

void TListViewSorter::SortList(TSortableList& list, int column, bool toggle) {
    PrepareSort(list, column, toggle);
    const size_t count = list.ItemCount();
    const TSortKeyOf keyOf = platform::LocaleSortKey;
    std::vector<TSortRecord> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i)
        records.push_back(MakeSortRecord(list.Item(i), column - 1, style_, texts_, keyOf));
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    // After sorting, order[i] is the old index of the row that goes to place i, which is the form
    // Reorder takes; stable_sort keeps equal rows in their old order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return CompareSortRecords(records[a], records[b], style_, true) * sortDirection_ < 0;
    });
    list.Reorder(order);
    EndSort();
}

TSortStyle TListViewSorter::DetectColumnStyle(const TSortableList& list, int column) const {
    std::array<int, 6> votes{};
    for (size_t i = 0; i < list.ItemCount(); ++i) {
        const std::string* cell = list.Item(i).Cell(column);
        if (!cell) continue;
        const std::string text = Trim(*cell);
        // Blank cells and the not-available text cast no vote, so a column holding only those
        // sorts as text.
        if (text.empty() || TextEquals(text, texts_.NotAvailableText)) continue;
        ++votes[static_cast<size_t>(DetectStyle(text))];
    }
    const int total = std::accumulate(votes.begin(), votes.end(), 0);
    if (total == 0) return TSortStyle::Text;
    // Example: 100 voting cells, 85 whole numbers and 15 text, give a tenth of 10; text outvotes
    // it, so the column sorts as text rather than by number.
    const int tenth = total / 5 / 2;
    // max_element keeps the first of equal counts: the lower style number.
    const auto leading =
        static_cast<TSortStyle>(std::max_element(votes.begin(), votes.end()) - votes.begin());
    const int text = votes[static_cast<size_t>(TSortStyle::Text)];
    const int integer = votes[static_cast<size_t>(TSortStyle::Integer)];
    switch (leading) {
    case TSortStyle::Integer:
        return tenth >= text ? leading : TSortStyle::Text;
    case TSortStyle::TextWithNumber:
        // A text-with-number lead holds only when plain text and whole numbers each stay within a
        // tenth of the votes.
        return tenth >= text && tenth >= integer ? leading : TSortStyle::Text;
    default:
        return leading;
    }
}

} // namespace tq
