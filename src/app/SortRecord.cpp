#include "app/SortRecord.h"

#include <limits>

#include "files/TextFunctions.h"
#include "platform/LocaleText.h"

namespace tq {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

TSortText MakeSortText(std::string_view text, bool asSortKey) {
    TSortText result;
    result.Empty = text.empty();
    result.Bracketed = !text.empty() && text[0] == '[';
    result.Compared = asSortKey ? platform::LocaleSortKey(text) : std::string(text);
    return result;
}

int CompareSortTexts(const TSortText& a, const TSortText& b, bool asSortKeys) {
    if (!a.Empty && !b.Empty && a.Bracketed != b.Bracketed) return a.Bracketed ? -1 : 1;
    if (!asSortKeys) return platform::LocaleCompareText(a.Compared, b.Compared);
    const int c = a.Compared.compare(b.Compared);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <typename T> int CompareValues(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The key up to its first "|": the sorted cell.
std::string_view SortedCell(std::string_view key) {
    return key.substr(0, key.find('|'));
}

void SplitAtNumber(std::string_view key, TSortRecord& record, bool asSortKeys) {
    size_t digit = 0;
    while (digit < key.size() && !IsDigit(key[digit]))
        ++digit;
    record.Prefix = std::string(key.substr(0, digit));
    if (digit == key.size()) {
        record.Rest = MakeSortText(key, asSortKeys);
        return;
    }
    size_t end = digit;
    int64_t number = 0;
    for (; end < key.size() && IsDigit(key[end]); ++end)
        if (number <= std::numeric_limits<int32_t>::max()) number = number * 10 + (key[end] - '0');
    record.Number =
        number <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(number) : 0;
    // A run that ends the key leaves its last character as the rest.
    record.Rest = MakeSortText(key.substr(end < key.size() ? end : key.size() - 1), asSortKeys);
}

} // namespace

std::string SortKeyOfRow(const TListItemEx& item, int parameter) {
    std::string key;
    const size_t sorted = static_cast<size_t>(parameter);
    if (parameter >= 0) {
        if (sorted < item.SubItems.size()) key = Trim(item.SubItems[sorted]);
        key += '|';
    }
    key += Trim(item.Caption);
    for (size_t i = 0; i < item.SubItems.size(); ++i) {
        if (parameter >= 0 && i == sorted) continue;
        key += '|';
        key += Trim(item.SubItems[i]);
    }
    return AsciiLowerCase(key);
}

TSortRecord MakeSortRecord(const TListItemEx& item, int parameter, TSortStyle style,
                           const TSortTexts& texts, bool asSortKeys) {
    TSortRecord record;
    const std::string key = SortKeyOfRow(item, parameter);
    switch (style) {
    case TSortStyle::Integer:
        record.Integer = ReadInt32(SortedCell(key));
        [[fallthrough]];
    case TSortStyle::TextWithNumber:
        SplitAtNumber(key, record, asSortKeys);
        record.Whole = MakeSortText(key, asSortKeys);
        break;
    case TSortStyle::Priority:
        record.Value = PriorityRank(SortedCell(key), texts);
        break;
    case TSortStyle::Size:
        record.Value = SizeInKilobytes(SortedCell(key), texts);
        break;
    case TSortStyle::Date:
        record.Value =
            ReadDateWithFormat(SortedCell(key), texts.DateFormat, texts.NotAvailableText);
        break;
    case TSortStyle::Text:
        record.Whole = MakeSortText(key, asSortKeys);
        break;
    }
    return record;
}

int CompareSortRecords(const TSortRecord& a, const TSortRecord& b, TSortStyle style,
                       bool asSortKeys) {
    switch (style) {
    case TSortStyle::Integer:
        // Whole numbers in numeric order, negative ones included.
        if (a.Integer && b.Integer && *a.Integer != *b.Integer)
            return CompareValues(*a.Integer, *b.Integer);
        [[fallthrough]];
    case TSortStyle::TextWithNumber:
        if ((!a.Prefix.empty() || !b.Prefix.empty() || a.Number != 0 || b.Number != 0) &&
            TextEquals(a.Prefix, b.Prefix)) {
            if (a.Number != b.Number) return CompareValues(a.Number, b.Number);
            return CompareSortTexts(a.Rest, b.Rest, asSortKeys);
        }
        return CompareSortTexts(a.Whole, b.Whole, asSortKeys);
    case TSortStyle::Priority:
    case TSortStyle::Size:
    case TSortStyle::Date:
        return CompareValues(a.Value, b.Value);
    case TSortStyle::Text:
        break;
    }
    return CompareSortTexts(a.Whole, b.Whole, asSortKeys);
}

} // namespace tq
