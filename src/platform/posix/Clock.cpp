#include <sched.h>
#include <sys/utsname.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

#include "platform/System.h"

namespace tq::platform {

uint32_t TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms); // wraps like GetTickCount
}

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

namespace {
// UTC offset in seconds (east positive) and daylight flag at a moment.
struct Offset {
    long gmtoff;
    int isdst;
};
Offset OffsetAt(time_t when) {
    tm local{};
    localtime_r(&when, &local);
    return {local.tm_gmtoff, local.tm_isdst};
}
} // namespace

int32_t TimeZoneBiasMinutes() {
    return static_cast<int32_t>(-OffsetAt(time(nullptr)).gmtoff / 60);
}

TimeZoneInfo CurrentTimeZone() {
    const time_t now = time(nullptr);
    const Offset current = OffsetAt(now);
    // The standard and daylight offsets of this year: one of mid-January and mid-July is
    // in standard time wherever the zone has daylight saving.
    tm year{};
    localtime_r(&now, &year);
    year.tm_mon = 0;
    year.tm_mday = 15;
    year.tm_hour = 12;
    year.tm_isdst = -1;
    const Offset january = OffsetAt(mktime(&year));
    localtime_r(&now, &year);
    year.tm_mon = 6;
    year.tm_mday = 15;
    year.tm_hour = 12;
    year.tm_isdst = -1;
    const Offset july = OffsetAt(mktime(&year));

    TimeZoneInfo info;
    if (january.isdst == july.isdst) {
        // No daylight saving this year: Windows reports the zone as Unknown.
        info.bias = static_cast<int32_t>(-current.gmtoff / 60);
        info.mode = TimeZoneMode::Unknown;
        return info;
    }
    const Offset standard = january.isdst ? july : january;
    const Offset daylight = january.isdst ? january : july;
    info.bias = static_cast<int32_t>(-standard.gmtoff / 60);
    info.daylightBias = static_cast<int32_t>(-(daylight.gmtoff - standard.gmtoff) / 60);
    info.mode = current.isdst > 0 ? TimeZoneMode::Daylight : TimeZoneMode::Standard;
    return info;
}

int OsMajorVersion() {
    utsname name{};
    if (uname(&name) != 0) return 0;
    return std::atoi(name.release);
}

bool RunningUnderWine() {
    return false;
}

bool ProcessHasAdminRights() {
    return true;
}

void SleepMs(uint32_t ms) {
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        // interrupted by a signal: sleep the rest
    }
}

} // namespace tq::platform
