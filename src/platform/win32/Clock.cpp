/*
 * Windows answers for the clock, time zone, OS version and process rights, each from direct system
 * calls with no state kept between calls. TimeZoneBiasMinutes builds on CurrentTimeZone, adding
 * the standard or daylight bias to the base bias according to the mode the system reports.
 */
#include <windows.h>

#include "platform/System.h"
#include "platform/win32/WinHandles.h"

namespace tq::platform {

uint32_t TickCount() {
    return ::GetTickCount(); // 32 bits, wraps after 49.7 days, as the callers expect
}

double Now() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    // Local wall-clock time, down to milliseconds.
    return EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                          t.wMilliseconds);
}

TimeZoneInfo CurrentTimeZone() {
    TIME_ZONE_INFORMATION tz{};
    const DWORD id = ::GetTimeZoneInformation(&tz);
    TimeZoneInfo info;
    info.bias = tz.Bias;
    info.standardBias = tz.StandardBias;
    info.daylightBias = tz.DaylightBias;
    // TIME_ZONE_ID_UNKNOWN and TIME_ZONE_ID_INVALID both become Unknown, where only the base bias
    // applies.
    info.mode = id == TIME_ZONE_ID_STANDARD   ? TimeZoneMode::Standard
                : id == TIME_ZONE_ID_DAYLIGHT ? TimeZoneMode::Daylight
                                              : TimeZoneMode::Unknown;
    return info;
}

int32_t TimeZoneBiasMinutes() {
    const TimeZoneInfo tz = CurrentTimeZone();
    switch (tz.mode) {
    case TimeZoneMode::Standard:
        // Biases are minutes added to local time to get UTC; e.g. Central Europe in summer: bias
        // -60 plus daylight bias -60 gives -120.
        return tz.bias + tz.standardBias;
    case TimeZoneMode::Daylight:
        return tz.bias + tz.daylightBias;
    default:
        return tz.bias;
    }
}

int OsMajorVersion() {
    // GetVersionEx answers 6 to programs without a compatibility manifest; RtlGetVersion
    // tells the truth.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
        // Looked up by name in ntdll, which every process already has loaded, so nothing new is
        // loaded.
        auto fn = reinterpret_cast<RtlGetVersionFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
        OSVERSIONINFOW v{};
        v.dwOSVersionInfoSize = sizeof v;
        // RtlGetVersion returns 0 on success.
        if (fn && fn(&v) == 0) return static_cast<int>(v.dwMajorVersion);
    }
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (::GetVersionExW(&v)) return static_cast<int>(v.dwMajorVersion);
#pragma GCC diagnostic pop
    // 0 when neither call answers.
    return 0;
}

bool RunningUnderWine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports wine_get_version and the system's does not, so its presence marks Wine.
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool ProcessHasAdminRights() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    win32::UniqueKernelHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!::GetTokenInformation(owned.Get(), TokenElevation, &elevation, sizeof elevation, &size))
        return false;
    // True only for an elevated token; an administrator running with a filtered token gets false.
    return elevation.TokenIsElevated != 0;
}

void SleepMs(uint32_t ms) {
    ::Sleep(ms); // 0 gives up the rest of the time slice
}

} // namespace tq::platform
