/*
 * Parses a stored date-and-time text into a SYSTEMTIME and has the system write it as the locale's
 * short date plus time without seconds, joined by a space. Any failure to parse or format returns
 * the input unchanged. It also reads the default user locale's language names.
 */
#include "gui/UserLocale.h"

#include <windows.h>

#include <cstdio>
#include <optional>

#include "platform/Utf.h"

namespace tq::gui {

namespace {

// Empty when the call fails, including a name longer than the 128-character buffer, so
// UserLanguageNames skips it.
std::string LocaleText(LCTYPE type) {
    wchar_t buffer[128] = {};
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer))) <=
        0)
        return {};
    return platform::Narrow(buffer);
}

std::optional<SYSTEMTIME> ParseStoredDateTime(std::string_view stored) {
    const std::string text(stored);
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The trailing %c makes any character after the seconds a seventh conversion, so "15.12.2026
    // 05:35:00x" is refused and only exactly six fields pass.
    if (std::sscanf(text.c_str(), "%2u.%2u.%4u %2u:%2u:%2u%c", &day, &month, &year, &hour, &minute,
                    &second, &tail) != 6)
        return std::nullopt;
    // Field ranges only: a 31st of a 30-day month passes this check.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1601 || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    return time;
}

} // namespace

std::string LocaleDateTimeText(std::string_view stored, const wchar_t* locale) {
    const std::optional<SYSTEMTIME> time = ParseStoredDateTime(stored);
    if (!time) return std::string(stored);
    wchar_t date[128] = {};
    wchar_t clock[128] = {};
    if (::GetDateFormatEx(locale, DATE_SHORTDATE, &*time, nullptr, date, 128, nullptr) <= 0 ||
        ::GetTimeFormatEx(locale, TIME_NOSECONDS, &*time, nullptr, clock, 128) <= 0)
        return std::string(stored);
    return platform::Narrow(date) + " " + platform::Narrow(clock);
}

std::vector<std::string> UserLanguageNames() {
    std::vector<std::string> names;
    for (LCTYPE type : {LCTYPE(LOCALE_SNATIVELANGNAME), LCTYPE(LOCALE_SENGLANGUAGE)}) {
        std::string name = LocaleText(type);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

} // namespace tq::gui
