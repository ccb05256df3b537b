/*
 * Checks the conversion of UTC dates to local time, first with given zone settings and then with
 * the system's zone, and the conversion and text formatting of FILETIME values. Dates are doubles
 * counting days, so a bias in minutes moves a date by bias/1440.
 */
#include <gtest/gtest.h>

#include "platform/System.h"
#include "scan/ScanReporter.h"
#include "scan/ScanDates.h"

namespace tq {
namespace {

TEST(UtcToLocalDate, AppliesTheBiasOfTheSeasonInEffect) {
    const double noon = platform::EncodeDateTime(2020, 1, 15, 12, 0, 0);
    const double oneHour = 1.0 / 24.0;
    struct TCase {
        TTimeZoneState State;
        int Bias, DaylightBias;
        // Hours the expected local date lies after UTC noon.
        double Shift;
    } cases[] = {
        {TTimeZoneState::Standard, -60, -60, +1}, // an hour east of UTC, standard time
        {TTimeZoneState::Daylight, -60, -60, +2},
        {TTimeZoneState::Standard, 300, -60, -5}, // five hours west
        {TTimeZoneState::Daylight, 300, -60, -4},
        {TTimeZoneState::Unknown, 300, -60, 0},
    };
    // Local time is UTC minus the bias, plus DaylightBias in daylight time. For example, daylight
    // with 300 and -60 gives 300-60=240 minutes, so four hours earlier; Unknown applies no shift.
    for (const TCase& c : cases)
        EXPECT_NEAR(UtcToLocalDateWith(noon, c.State, c.Bias, c.DaylightBias),
                    noon + c.Shift * oneHour, 1e-9)
            << c.Bias;
    // A DaylightBias of 0 leaves standard time at Bias alone: -60 moves 12:00 to 13:00.
    EXPECT_EQ(FormatDateTimeText(UtcToLocalDateWith(noon, TTimeZoneState::Standard, -60, 0), ""),
              "2020-01-15 13:00:00");
}

TEST(UtcToLocalDate, FollowsTheSystemZone) {
    const double noon = platform::EncodeDateTime(2020, 1, 15, 12, 0, 0);
    const platform::TimeZoneInfo zone = platform::CurrentTimeZone();
    double expected = noon;
    if (zone.mode == platform::TimeZoneMode::Standard) expected = noon - zone.bias / 1440.0;
    if (zone.mode == platform::TimeZoneMode::Daylight)
        expected = noon - (zone.bias + zone.daylightBias) / 1440.0;
    EXPECT_NEAR(TScanReporter::UtcToLocalDate(noon), expected, 1e-9);
}

TEST(ScanDates, ConvertsFileTimesAndFormats) {
    // 2001-02-03 04:05:06 UTC as a FILETIME.
    const std::uint64_t fileTime = 126256467060000000ull;
    // FileTimeToDateTime maps zero to the date 0.0, not to the FILETIME epoch.
    EXPECT_NEAR(FileTimeToDateTime(fileTime), platform::EncodeDateTime(2001, 2, 3, 4, 5, 6), 1e-9);
    EXPECT_EQ(FileTimeToDateTime(0), 0.0);
    const double d = platform::EncodeDateTime(2001, 2, 3, 4, 5, 6);
    EXPECT_EQ(FormatDateTimeText(d, ""), "2001-02-03 04:05:06");
    // The pattern tokens give an unpadded day and month, a two-digit year and padded minutes.
    EXPECT_EQ(FormatDateTimeText(d, "d.m.yy h:nn"), "3.2.01 4:05");
    EXPECT_EQ(FormatDateTimeText(d, "DD/MM/YYYY"), "03/02/2001");
    // Rounded to the second, not cut: just before midnight stays on its day.
    EXPECT_EQ(FormatDateTimeText(platform::EncodeDateTime(1999, 12, 31, 23, 59, 59, 400), ""),
              "1999-12-31 23:59:59");
}

} // namespace
} // namespace tq
