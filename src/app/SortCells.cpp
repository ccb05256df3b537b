/*
 * Classifies one list cell into a sort style and turns cells of the priority, size and date styles
 * into numbers to compare, all from the texts passed in TSortTexts. DetectCellStyle tries the
 * styles in a fixed order, using PriorityRank, HasDateShape, a count of digit runs, ReadInt32 and
 * a size-unit probe. ReadDateWithFormat, PriorityRank and SizeInKilobytes then read the value of a
 * cell once its style is chosen. Nothing here keeps state between calls.
 */
#include "app/SortCells.h"

#include <limits>
#include <vector>

#include "files/TextFunctions.h"
#include "platform/LocaleText.h"
#include "platform/System.h"

namespace tq {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsDateSeparator(char c) {
    return c == '.' || c == ':' || c == ',' || c == '/' || c == '\\';
}

bool IsDateField(char c) {
    return c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's';
}

// Counts maximal runs of digits, not digits: "a12b3" has two runs (12 and 3), which is how
// DetectCellStyle tells TextWithNumber from Text.
int DigitRuns(std::string_view text) {
    int runs = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (IsDigit(text[i]) && (i == 0 || !IsDigit(text[i - 1]))) ++runs;
    return runs;
}

// Cells over ten characters are never sizes. For each non-empty unit found, a digit must sit two
// or three places before it, which allows one blank: in "12 KB" the unit "B" is found at 4, so
// places 1 and 2 are checked and the '2' at 1 succeeds. Only the first occurrence of each unit is
// checked.
bool LooksLikeSize(std::string_view cell, const TSortTexts& texts) {
    if (cell.size() > 10) return false;
    for (const std::string& unit : texts.SizeUnits) {
        const size_t at = cell.find(unit);
        if (unit.empty() || at == std::string_view::npos) continue;
        // The number ends a blank or so before its unit.
        const size_t from = at >= 3 ? at - 3 : 0;
        for (size_t i = from; i < from + 2 && i < cell.size(); ++i)
            if (IsDigit(cell[i])) return true;
    }
    return false;
}

// The digits of one group of a date text, as a number; 0 when there are none.
int64_t DateGroup(std::string_view text, const std::vector<size_t>& nonDigits, size_t group) {
    // Group 0 starts at the text's start and group k just after the k-th non-digit, so a group
    // that starts on a separator, or starts after the last non-digit, gives 0.
    size_t at = 0;
    if (group > 0) {
        if (group > nonDigits.size()) return 0;
        at = nonDigits[group - 1] + 1;
    }
    while (at < text.size() && !IsDigit(text[at]))
        ++at;
    // The -1 returned below for an over-long run lies outside every field's allowed range, so
    // ReadDateWithFormat rejects the date.
    int64_t value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > 1000000) return -1; // too long for any field: no valid date
    }
    return value;
}

// month must be 1 to 12; ReadDateWithFormat checks that before calling, through the short-circuit
// order of its condition.
int DaysInMonth(int64_t year, int64_t month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

// Stops once the magnitude passes 2147483648, the largest a negative int32 can have, so the int64
// cannot overflow; the later check rejects that magnitude for positive text, so "-2147483648"
// reads but "2147483648" does not. An empty text or a lone sign gives nullopt.
std::optional<int32_t> ReadInt32(std::string_view text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    if (i == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Only separator positions are compared, so format letters may face any character. With
// "DD.MM.YYYY, HH:NN" (17 characters, no am/pm) the text "01.02.2023, 10:15" passes; a blank is
// not a separator, so blanks need not line up.
bool HasDateShape(std::string_view text, std::string_view format) {
    const bool amPm =
        format.find("am") != std::string_view::npos || format.find("AM") != std::string_view::npos;
    if (format.size() != text.size() + (amPm ? 3 : 0)) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((IsDateSeparator(text[i]) || IsDateSeparator(format[i])) && text[i] != format[i])
            return false;
    return true;
}

// The order of the tests settles cells that fit several styles: a priority word comes first, a
// date shape before a number, a whole integer before a size. "file12" has one run, is no integer
// and has no unit, so it is TextWithNumber; "v1.2" has two runs and stays Text.
TSortStyle DetectCellStyle(std::string_view cell, const TSortTexts& texts) {
    if (PriorityRank(cell, texts) > 0) return TSortStyle::Priority;
    if (HasDateShape(cell, texts.DateFormat)) return TSortStyle::Date;
    const int runs = DigitRuns(cell);
    if (runs == 0) return TSortStyle::Text;
    if (ReadInt32(cell)) return TSortStyle::Integer;
    if (LooksLikeSize(cell, texts)) return TSortStyle::Size;
    return runs == 1 ? TSortStyle::TextWithNumber : TSortStyle::Text;
}

double ReadDateWithFormat(std::string_view text, std::string_view format,
                          std::string_view notAvailableText) {
    if (text.empty() || TextEquals(text, notAvailableText) || format.empty()) return 0;
    std::string layout = AsciiLowerCase(format);
    // With two "mm", the one after the hours is the minutes.
    const size_t firstMm = layout.find("mm");
    const size_t hours = layout.find("hh");
    if (firstMm != std::string::npos && layout.find("mm", firstMm + 2) != std::string::npos &&
        hours != std::string::npos) {
        // The first run of 'm' at or after the hours becomes 'n', so "dd/mm/yyyy hh:mm" reads as
        // "dd/mm/yyyy hh:nn".
        for (size_t m = layout.find('m', hours); m < layout.size() && layout[m] == 'm'; ++m)
            layout[m] = 'n';
    }
    // The trailing '.' on both gives the last field a closing separator in the layout and a
    // closing non-digit in the text, so it is read like the others.
    layout += '.';
    const std::string value = std::string(text) + '.';

    std::vector<size_t> nonDigits;
    for (size_t i = 0; i < value.size(); ++i)
        if (!IsDigit(value[i])) nonDigits.push_back(i);

    int64_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    size_t separator = 0;
    // Each separator in the layout closes the field letter just before it and reads the group
    // numbered by the separators seen so far. Layout "dd.mm.yyyy, hh:nn." on "01.02.2023, 10:15."
    // (non-digits at 2, 5, 10, 11, 14, 17): '.' gives day 1, '.' month 2, ',' year 2023, the blank
    // reads nothing, ':' hour 10 from group 4, '.' minute 15.
    for (size_t i = 0; i < layout.size(); ++i) {
        if (IsDateField(layout[i])) continue;
        // Two separators in a row (", ") name no field between them: the second one takes
        // nothing, but still counts, as the text's comma and blank count as two groups.
        if (i > 0 && IsDateField(layout[i - 1])) {
            const int64_t digits = DateGroup(value, nonDigits, separator);
            switch (layout[i - 1]) {
            case 'd':
                day = digits;
                break;
            case 'm':
                month = digits;
                break;
            case 'y':
                year = digits;
                break;
            case 'h':
                hour = digits;
                break;
            case 'n':
                minute = digits;
                break;
            default:
                second = digits;
                break;
            }
        }
        ++separator;
    }
    if (year >= 0) year &= 0xFFFF;
    // Short years move up: 5 becomes 2005 and 85 becomes 1985; a year of 0, from a missing field,
    // stays invalid.
    if (year >= 1 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 999)
        year += 1900;
    // Any failed check gives 0, the same result as an empty or not-available text.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return 0;
    return platform::EncodeDateTime(static_cast<int>(year), static_cast<int>(month),
                                    static_cast<int>(day), static_cast<int>(hour),
                                    static_cast<int>(minute), static_cast<int>(second));
}

// Compares the whole cell with the four words in order; the first word ranks 4 and the last 1.
int PriorityRank(std::string_view cell, const TSortTexts& texts) {
    for (size_t i = 0; i < texts.PriorityWords.size(); ++i)
        if (TextEquals(cell, texts.PriorityWords[i])) return static_cast<int>(4 - i);
    return 0;
}

// Reads digits with at most one locale decimal separator and stops at anything else, so with a
// comma separator "1,5 MB" reads 1.5, and with a dot "1.2.3" reads 1.2.
double SizeInKilobytes(std::string_view cell, const TSortTexts& texts) {
    const char separator = platform::LocaleDecimalSeparator();
    double number = 0;
    double scale = 1;
    bool fraction = false;
    for (char c : cell) {
        if (IsDigit(c)) {
            if (fraction) {
                scale /= 10;
                number += (c - '0') * scale;
            } else {
                number = number * 10 + (c - '0');
            }
        } else if (c == separator && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    // Units are tried largest first; a cell with none of the three larger units counts as bytes,
    // without a search for SizeUnits[0]. "1,5 MB" gives 1.5 × 1024 = 1536, and "2048" gives 2.
    if (TextPos(texts.SizeUnits[3], cell) > 0) return number * 1048576;
    if (TextPos(texts.SizeUnits[2], cell) > 0) return number * 1024;
    if (TextPos(texts.SizeUnits[1], cell) > 0) return number;
    return number / 1024;
}

} // namespace tq
