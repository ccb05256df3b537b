#pragma once
// Reading the cells of a list column for sorting: which style a cell has, and the value a
// priority word, a size or a date stands for. Pure functions over the texts the sorter
// holds (TSortTexts), so the rules can be tested cell by cell.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq {

// In the order of their numbers; a lower number wins a tied vote.
enum class TSortStyle : uint8_t { Text, Integer, TextWithNumber, Priority, Size, Date };

struct TSortTexts {
    std::string DateFormat = "DD.MM.YYYY, HH:NN";
    std::string NotAvailableText = "N/A";
    // Highest first: "High" ranks 4, "Lowest" 1.
    std::array<std::string, 4> PriorityWords = {"High", "Medium", "Low", "Lowest"};
    // Smallest first.
    std::array<std::string, 4> SizeUnits = {"B", "KB", "MB", "GB"};
};

// The style of one trimmed, non-empty cell.
TSortStyle DetectCellStyle(std::string_view cell, const TSortTexts& texts);

// Whether the text is laid out like the date format: same length (three shorter when the
// format has an am/pm marker) and the separators . : , / \ in the same places.
bool HasDateShape(std::string_view text, std::string_view format);

// The date-time (days since 1899-12-30) the text gives read with the format; 0 for an
// empty text, the not-available text, an empty format, or fields that make no valid
// date. Format letters: d day, m month (mm after hh means minutes when the format has
// two "mm"), y year, h hour, n minute, s second; any other character separates fields.
// Two-digit years: 1-29 are 20xx, 30-99 are 19xx.
double ReadDateWithFormat(std::string_view text, std::string_view format,
                          std::string_view notAvailableText);

// The whole text as a 32-bit signed integer: optional sign, decimal digits only.
std::optional<int32_t> ReadInt32(std::string_view text);

// 4 for the first priority word ("High") down to 1 for the last, 0 for any other text.
int PriorityRank(std::string_view cell, const TSortTexts& texts);

// A size cell in kilobytes: the number at its start (digits, one decimal separator of the
// user's locale; a blank before the unit is not needed) scaled by the largest unit found
// anywhere in the cell ignoring case; bytes without a unit. 0 when it has no number.
double SizeInKilobytes(std::string_view cell, const TSortTexts& texts);

} // namespace tq
