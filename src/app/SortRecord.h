#pragma once
// What the sorter compares of one row: the row's key (the sorted cell first, then the
// rest of the row to break ties, trimmed cell by cell and lower-cased) and, depending on
// the column's style, the parts and values drawn from it.
//
// A record holds its texts either as they are (compared with the locale's comparison,
// pair by pair) or as locale sort keys (compared byte by byte); both give the same order,
// the second lets a long sort read every row once.

#include <cstdint>
#include <optional>
#include <string>

#include "app/ListItemEx.h"
#include "app/SortCells.h"

namespace tq {

// A text as the Text style compares it.
struct TSortText {
    std::string Compared; // the text, or its locale sort key
    bool Empty = true;
    bool Bracketed = false; // begins with "[": sorts before unbracketed texts
};

struct TSortRecord {
    TSortText Whole;
    // Integer and TextWithNumber: the text before the first digit, the number of the first
    // run of digits, and what follows that run.
    std::string Prefix;
    int32_t Number = 0;
    TSortText Rest;
    std::optional<int32_t> Integer; // the sorted cell as a whole number
    // Priority, Size, Date.
    double Value = 0;
};

// The key of a row for sub-item `parameter` (-1 for the caption).
std::string SortKeyOfRow(const TListItemEx& item, int parameter);

TSortRecord MakeSortRecord(const TListItemEx& item, int parameter, TSortStyle style,
                           const TSortTexts& texts, bool asSortKeys);

// -1, 0 or 1 in ascending order; both records made with the same asSortKeys.
int CompareSortRecords(const TSortRecord& a, const TSortRecord& b, TSortStyle style,
                       bool asSortKeys);

} // namespace tq
