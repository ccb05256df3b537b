#pragma once
// What the sorter compares of one row: the sorted cell, read by the column's style, and
// the row's other cells in order (the caption, then every other sub-item, hidden ones
// included), which break ties one cell at a time. Every cell is trimmed and lower-cased.
//
// A record holds its texts either as they are (compared with the locale's comparison,
// pair by pair) or as locale sort keys (compared byte by byte); both give the same order.
// The sort keys of the tie-breaking cells are made only when a comparison reaches them,
// since a locale sort key is the dearest part of a sort and most rows differ in their
// sorted cell already.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ListItemEx.h"
#include "app/SortCells.h"

namespace tq {

// A text as the Text style compares it.
struct TSortText {
    std::string Compared; // the text, or its locale sort key
    bool Empty = true;
    bool Bracketed = false; // begins with "[": sorts before texts that do not
};

struct TSortRecord {
    // The sorted cell for Text, and for the number styles when the cells have no shared
    // prefix before their numbers.
    TSortText Cell;
    // The row has no text at all (the bracket rule does not apply to it).
    bool EmptyRow = false;
    // Integer and TextWithNumber: the cell's text before its first digit, the number of
    // its first run of digits, and what follows that run.
    std::string Prefix;
    int32_t Number = 0;
    TSortText CellRest;
    std::optional<int32_t> Integer; // the cell as a whole number
    // Priority, Size, Date.
    double Value = 0;
    // Text and the number styles: the other cells, and their sort keys once needed.
    std::vector<std::string> Others;
    mutable std::vector<std::string> OtherKeys;
};

// Makes the locale sort key of a cell text; an empty function keeps the texts as they are.
using TSortKeyOf = std::function<std::string(std::string_view)>;

// parameter: the sub-item sorted by, -1 for the caption.
TSortRecord MakeSortRecord(const TListItemEx& item, int parameter, TSortStyle style,
                           const TSortTexts& texts, const TSortKeyOf& keyOf);

// -1, 0 or 1 in ascending order; asSortKeys: both records were made with a keyOf.
int CompareSortRecords(const TSortRecord& a, const TSortRecord& b, TSortStyle style,
                       bool asSortKeys);

} // namespace tq
