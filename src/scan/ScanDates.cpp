/*
 * Converts registry FILETIME stamps into day-count date-times, shifts them by a time-zone bias and
 * formats them with a small pattern language of letter runs. FileTimeToDateTime feeds KeyDate,
 * whose result the reporter later makes local with UtcToLocalDateWith and prints with
 * FormatDateTimeText. ToCivil splits a date-time into calendar fields and AppendNumber pads them.
 * A date-time of 0 means no date throughout.
 */
#include "scan/ScanDates.h"

#include <cmath>

#include "registry/FastRegistry.h"
#include "scan/ScanRecords.h"

namespace tq {
namespace {

// Days between 1601-01-01 and 1899-12-30.
constexpr double kFileTimeEpochDays = 109205.0;
// One day holds 86400 seconds times ten million 100 ns units, so a FILETIME worth exactly 109205
// days maps to date-time 0.
constexpr double kFileTimeUnitsPerDay = 864000000000.0;

struct TCivil {
    int64_t Year;
    int Month, Day, Hour, Minute, Second;
};

// Howard Hinnant's days-to-civil over days since 1970-01-01.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    // Shifts the count so that each year starts in March and the leap day falls at its end; the
    // divisions then split it into 400-year eras, the year within the era and the day within the
    // year.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February count in the previous March-based year, so the civil year is one
    // higher.
    if (m <= 2) ++y;
}

TCivil ToCivil(double dateTime) {
    // Whole seconds, rounded, so 12:59:59.9999 shows as 13:00:00.
    const double totalSeconds = std::floor(dateTime * 86400.0 + 0.5);
    // floor rather than truncation keeps secs in 0..86399 before the epoch: -0.25 gives days -1
    // and secs 64800, which is 18:00:00 of the day before.
    int64_t days = static_cast<int64_t>(std::floor(totalSeconds / 86400.0));
    int64_t secs = static_cast<int64_t>(totalSeconds) - days * 86400;
    TCivil c{};
    CivilFromDays(days - 25569, c.Year, c.Month, c.Day); // 25569 = 1970-01-01
    c.Hour = static_cast<int>(secs / 3600);
    c.Minute = static_cast<int>(secs / 60 % 60);
    c.Second = static_cast<int>(secs % 60);
    return c;
}

// The sign goes before the zero padding, so -5 with four digits gives -0005.
void AppendNumber(std::string& out, int64_t value, size_t minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    if (digits.size() < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

} // namespace

double FileTimeToDateTime(std::uint64_t fileTime) {
    // Kept as 0 so that a missing stamp stays "no date" and does not become -109205.
    if (fileTime == 0) return 0;
    return static_cast<double>(fileTime) / kFileTimeUnitsPerDay - kFileTimeEpochDays;
}

double KeyDate(const TScanOptions& options, TFastRegistry& registry) {
    // Returns before touching the registry when key dates are off, so callers need no check of
    // their own.
    if (!options.ReadKeyDates) return 0;
    TRegKeyInfo info;
    if (!registry.GetKeyInfo(info)) return 0;
    return FileTimeToDateTime(info.LastWriteTime);
}

double KeyDate(const TScanOptions& options, const std::string& exactKeyPath) {
    if (!options.ReadKeyDates) return 0;
    TFastRegistry registry;
    if (!registry.OpenExactKey(exactKeyPath, true)) return 0;
    return KeyDate(options, registry);
}

double UtcToLocalDateWith(double utc, TTimeZoneState state, std::int32_t bias,
                          std::int32_t daylightBias) {
    switch (state) {
    case TTimeZoneState::Standard:
        // The bias in minutes divided by 1440 gives days: a bias of -60, an hour east of UTC, adds
        // 1/24 of a day.
        return utc - bias / 60.0 / 24.0;
    case TTimeZoneState::Daylight:
        return utc - (bias + daylightBias) / 60.0 / 24.0;
    case TTimeZoneState::Unknown:
        break;
    }
    return utc;
}

std::string FormatDateTimeText(double dateTime, std::string_view format) {
    if (format.empty()) format = "yyyy-mm-dd hh:nn:ss";
    const TCivil c = ToCivil(dateTime);
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        char lower = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
        size_t run = 1;
        // Case is ignored within a run, so "MM" and "mm" both mean a two-digit month; "m" is
        // always the month, and minutes use "n".
        while (i + run < format.size() && (format[i + run] | 0x20) == lower)
            ++run;
        switch (lower) {
        case 'y':
            // Any run shorter than four, "yyy" included, gives the two-digit year.
            if (run >= 4)
                AppendNumber(out, c.Year, 4);
            else
                AppendNumber(out, c.Year % 100, 2);
            break;
        case 'm':
            AppendNumber(out, c.Month, run >= 2 ? 2 : 1);
            break;
        case 'd':
            AppendNumber(out, c.Day, run >= 2 ? 2 : 1);
            break;
        case 'h':
            AppendNumber(out, c.Hour, run >= 2 ? 2 : 1);
            break;
        case 'n':
            AppendNumber(out, c.Minute, run >= 2 ? 2 : 1);
            break;
        case 's':
            AppendNumber(out, c.Second, run >= 2 ? 2 : 1);
            break;
        default:
            out.append(format.substr(i, run));
            break;
        }
        i += run;
    }
    return out;
}

} // namespace tq
