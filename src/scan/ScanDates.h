#pragma once
// Date-times of reported keys. A date-time is a count of days since 1899-12-30 with the
// time of day as the fraction (the platform's TDateTime convention).

#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

// A registry last-write time (FILETIME: 100 ns units since 1601-01-01) as a date-time,
// without any time-zone change. 0 stays 0 (no date).
double FileTimeToDateTime(std::uint64_t fileTime);

struct TScanOptions;
class TFastRegistry;
// The last-write time of the registry object's open key as a date-time when the scan
// reads key dates, else 0 (also when the key's information cannot be read).
double KeyDate(const TScanOptions& options, TFastRegistry& registry);
// The same for the key at an exact rooted path (opened read-only for the question).
double KeyDate(const TScanOptions& options, const std::string& exactKeyPath);

enum class TTimeZoneState { Unknown, Standard, Daylight };

// Local date-time of a UTC date-time. Biases are in minutes, positive west of UTC (the
// platform's convention): standard time subtracts bias, daylight time bias + daylightBias,
// an unknown state leaves the date unchanged.
double UtcToLocalDateWith(double utc, TTimeZoneState state, std::int32_t bias,
                          std::int32_t daylightBias);

// Formats a date-time. Letters: yyyy / yy year, mm / m month, dd / d day, hh / h hour,
// nn / n minute, ss / s second; any other character is copied. An empty format gives the
// short date followed by the long time, "yyyy-mm-dd hh:nn:ss".
std::string FormatDateTimeText(double dateTime, std::string_view format);

} // namespace tq
