// The sorter's reading of list cells (the cells hold registry data and names from outside):
// a date written in a format the lists use reads back as the same date-time; any text reads
// as no date or a valid one; the style of a cell agrees with the readers; integers read as
// the standard library reads them; sizes are never negative or NaN.
// Input: eight bytes that make a date, a format line, then the cell text.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "app/SortCells.h"
#include "platform/System.h"
#include "scan/ScanDates.h"

namespace {

using tq::fuzz::Require;

struct TDateFormat {
    std::string_view Format;
    bool Seconds;
};
// The result list's, the backup list's and the scan's default.
constexpr TDateFormat kFormats[] = {
    {"DD.MM.YYYY, HH:NN", false}, {"DD.MM.YYYY HH:NN:SS", true}, {"yyyy-mm-dd hh:nn:ss", true}};

int DaysIn(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

void CheckDateRoundTrip(const uint8_t* b) {
    // Registry dates start after 1899 (and years below 1000 read as short years: 999 is
    // 2899).
    const int year = 1900 + (b[0] | b[1] << 8) % 8100;
    const int month = 1 + b[2] % 12;
    const int day = 1 + b[3] % DaysIn(year, month);
    const int hour = b[4] % 24, minute = b[5] % 60, second = b[6] % 60;
    const double dateTime = tq::platform::EncodeDateTime(year, month, day, hour, minute, second);
    for (const TDateFormat& f : kFormats) {
        const std::string text = tq::FormatDateTimeText(dateTime, f.Format);
        Require(tq::HasDateShape(text, f.Format), "a formatted date has the format's shape");
        const double expected =
            tq::platform::EncodeDateTime(year, month, day, hour, minute, f.Seconds ? second : 0);
        Require(tq::ReadDateWithFormat(text, f.Format, "N/A") == expected,
                "a formatted date reads back");
    }
}

void CheckDate(double value) {
    static const double kFirst = tq::platform::EncodeDateTime(1, 1, 1);
    static const double kLast = tq::platform::EncodeDateTime(9999, 12, 31, 23, 59, 59);
    Require(value == 0 || (value >= kFirst && value <= kLast), "a date is none or a valid one");
}

// The standard library's reading: optional sign, decimal digits, nothing else.
std::optional<int32_t> StandardInt32(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    CheckDateRoundTrip(data);
    std::string_view input(reinterpret_cast<const char*>(data) + 8, size - 8);
    const std::string_view format = tq::fuzz::TakeUntil(input, '\n');
    const std::string_view cell = input;

    const tq::TSortTexts texts;
    CheckDate(tq::ReadDateWithFormat(cell, format, texts.NotAvailableText));
    for (const TDateFormat& f : kFormats)
        CheckDate(tq::ReadDateWithFormat(cell, f.Format, texts.NotAvailableText));

    const std::optional<int32_t> number = tq::ReadInt32(cell);
    Require(number == StandardInt32(cell), "an integer reads as the standard library reads it");

    const double kilobytes = tq::SizeInKilobytes(cell, texts);
    Require(!std::isnan(kilobytes) && kilobytes >= 0, "a size is a number, not negative");

    switch (tq::DetectCellStyle(cell, texts)) {
    case tq::TSortStyle::Priority:
        Require(tq::PriorityRank(cell, texts) > 0, "a priority cell has a rank");
        break;
    case tq::TSortStyle::Date:
        Require(tq::HasDateShape(cell, texts.DateFormat), "a date cell has the date's shape");
        break;
    case tq::TSortStyle::Integer:
        Require(number.has_value(), "an integer cell reads as one");
        break;
    default:
        Require(tq::PriorityRank(cell, texts) == 0 && !number, "other cells are not these");
        break;
    }
    return 0;
}
