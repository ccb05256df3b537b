/*
 * Turns one list row into a record the sorter can compare, and orders two records by a column's
 * sort style. MakeSortRecord trims and lower-cases the sorted cell and reads it by style: a number
 * for Priority, Size and Date, a split around the first digit run for the number styles, plain
 * text otherwise. It also gathers the row's other cells. CompareSortRecords compares the sorted
 * cells through CompareCells; for the text and number styles it then walks the other cells pair by
 * pair, making their sort keys on demand.
 */
#include "app/SortRecord.h"

#include <algorithm>
#include <limits>

#include "files/TextFunctions.h"
#include "platform/LocaleText.h"

namespace tq {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Trimmed and lower-cased in one copy.
std::string LowerTrimmed(std::string_view text) {
    std::string result = Trim(text);
    // Only ASCII A-Z are lowered; all other bytes pass through unchanged.
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return result;
}

// Brings std::string::compare's result to -1, 0 or 1, the range CompareSortRecords gives.
int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Empty and Bracketed come from the text itself, not from its sort key, so the bracket rule works
// the same with or without keyOf.
TSortText MakeSortText(std::string_view text, const TSortKeyOf& keyOf) {
    TSortText result;
    result.Empty = text.empty();
    result.Bracketed = !text.empty() && text[0] == '[';
    result.Compared = keyOf ? keyOf(text) : std::string(text);
    return result;
}

int CompareTexts(const std::string& a, const std::string& b, bool asSortKeys) {
    return asSortKeys ? Sign(a.compare(b)) : platform::LocaleCompareText(a, b);
}

int CompareSortTexts(const TSortText& a, const TSortText& b, bool asSortKeys) {
    if (!a.Empty && !b.Empty && a.Bracketed != b.Bracketed) return a.Bracketed ? -1 : 1;
    return CompareTexts(a.Compared, b.Compared, asSortKeys);
}

template <typename T> int CompareValues(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Splits "item12b" into Prefix "item", Number 12 and CellRest "b". Digits stop adding once the
// value passes the int32 maximum, so the int64 never overflows. With no digit at all, Prefix and
// CellRest both hold the whole cell and Number is 0.
void SplitAtNumber(std::string_view cell, TSortRecord& record, const TSortKeyOf& keyOf) {
    size_t digit = 0;
    while (digit < cell.size() && !IsDigit(cell[digit]))
        ++digit;
    record.Prefix = std::string(cell.substr(0, digit));
    size_t end = digit;
    int64_t number = 0;
    for (; end < cell.size() && IsDigit(cell[end]); ++end)
        if (number <= std::numeric_limits<int32_t>::max()) number = number * 10 + (cell[end] - '0');
    // A run too long for a 32-bit number counts as no number.
    record.Number =
        number <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(number) : 0;
    record.CellRest = MakeSortText(digit == cell.size() ? cell : cell.substr(end), keyOf);
}

// Makes the missing keys in order up to index, so OtherKeys[i] always belongs to Others[i]; index
// must be below Others.size().
const std::string& OtherKey(const TSortRecord& record, size_t index) {
    while (record.OtherKeys.size() <= index)
        record.OtherKeys.push_back(platform::LocaleSortKey(record.Others[record.OtherKeys.size()]));
    return record.OtherKeys[index];
}

// The sorted cell by the column's style.
int CompareCells(const TSortRecord& a, const TSortRecord& b, TSortStyle style, bool asSortKeys) {
    switch (style) {
    case TSortStyle::Integer:
        // Whole numbers in numeric order, negative ones included.
        if (a.Integer && b.Integer) return CompareValues(*a.Integer, *b.Integer);
        // An Integer cell that fails to parse on either side is compared by the prefix-and-number
        // rule instead.
        [[fallthrough]];
    case TSortStyle::TextWithNumber:
        // The split is used only when the prefixes are equal and at least one side has a prefix or
        // a non-zero number: "file2" against "file10" compares 2 with 10 and gives -1. Otherwise
        // the whole cells are compared as text below.
        if ((!a.Prefix.empty() || !b.Prefix.empty() || a.Number != 0 || b.Number != 0) &&
            TextEquals(a.Prefix, b.Prefix)) {
            if (a.Number != b.Number) return CompareValues(a.Number, b.Number);
            return CompareSortTexts(a.CellRest, b.CellRest, asSortKeys);
        }
        break;
    case TSortStyle::Priority:
    case TSortStyle::Size:
    case TSortStyle::Date:
        return CompareValues(a.Value, b.Value);
    case TSortStyle::Text:
        break;
    }
    // Here the bracket rule is waived only for a row with no text at all, not for an empty cell as
    // in CompareSortTexts.
    if (!a.EmptyRow && !b.EmptyRow && a.Cell.Bracketed != b.Cell.Bracketed)
        return a.Cell.Bracketed ? -1 : 1;
    return CompareTexts(a.Cell.Compared, b.Cell.Compared, asSortKeys);
}

} // namespace

TSortRecord MakeSortRecord(const TListItemEx& item, int parameter, TSortStyle style,
                           const TSortTexts& texts, const TSortKeyOf& keyOf) {
    TSortRecord record;
    // For parameter -1 this cast gives the largest size_t, which no sub-item index equals, so
    // every sub-item joins Others below.
    const size_t sorted = static_cast<size_t>(parameter);
    std::string cell;
    if (parameter < 0)
        cell = LowerTrimmed(item.Caption);
    else if (sorted < item.SubItems.size())
        cell = LowerTrimmed(item.SubItems[sorted]);
    switch (style) {
    // These styles return before Cell and Others are filled, which is why CompareSortRecords stops
    // at the value for them.
    case TSortStyle::Priority:
        record.Value = PriorityRank(cell, texts);
        return record;
    case TSortStyle::Size:
        record.Value = SizeInKilobytes(cell, texts);
        return record;
    case TSortStyle::Date:
        record.Value = ReadDateWithFormat(cell, texts.DateFormat, texts.NotAvailableText);
        return record;
    case TSortStyle::Integer:
        record.Integer = ReadInt32(cell);
        [[fallthrough]];
    case TSortStyle::TextWithNumber:
        SplitAtNumber(cell, record, keyOf);
        break;
    case TSortStyle::Text:
        break;
    }
    record.Cell = MakeSortText(cell, keyOf);
    record.EmptyRow = parameter < 0 && cell.empty() && item.SubItems.empty();
    // Others keeps the row's column order: the caption first when a sub-item is sorted, then every
    // sub-item except the sorted one.
    if (parameter >= 0) record.Others.push_back(LowerTrimmed(item.Caption));
    for (size_t i = 0; i < item.SubItems.size(); ++i)
        if (i != sorted) record.Others.push_back(LowerTrimmed(item.SubItems[i]));
    return record;
}

int CompareSortRecords(const TSortRecord& a, const TSortRecord& b, TSortStyle style,
                       bool asSortKeys) {
    if (const int c = CompareCells(a, b, style, asSortKeys)) return c;
    if (style == TSortStyle::Priority || style == TSortStyle::Size || style == TSortStyle::Date)
        return 0;
    // When all shared cells are equal, the record with fewer cells sorts first.
    const size_t common = std::min(a.Others.size(), b.Others.size());
    for (size_t i = 0; i < common; ++i) {
        const int c = asSortKeys ? Sign(OtherKey(a, i).compare(OtherKey(b, i)))
                                 : platform::LocaleCompareText(a.Others[i], b.Others[i]);
        if (c) return c;
    }
    return CompareValues(a.Others.size(), b.Others.size());
}

} // namespace tq
