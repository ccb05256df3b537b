#pragma once
// The age of FileCache.dat. The settings file records the day the cache was built
// (FileCache/Created, a day number: whole days since 1899-12-30); a cache 30 or more days
// old, or one without a valid date, is deleted at start-up so that the user is offered a
// fresh build. Left-over temporary files of older runs go at the same time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

constexpr std::string_view kFileCacheFileName = "FileCache.dat";
constexpr std::string_view kSettingsFileName = "Settings.dat";
constexpr int64_t kFileCacheMaxAgeDays = 30;

// dataDir + name, with the backslash between them ensured.
std::string FileCacheFileOf(std::string_view dataDir);
std::string SettingsFileOf(std::string_view dataDir);

// Today as a day number: the current date-time rounded to the nearest whole day (halves to
// even).
int64_t TodayDayNumber();
// FileCache/Created from the settings file; 0 when missing or not a whole number.
int64_t ReadFileCacheCreated(std::string_view dataDir);
// A cache without a date (0) or 30 or more days old is expired.
bool IsFileCacheExpired(int64_t created, int64_t today);
// Deletes FileCache_a.tmp .. FileCache_z.tmp in dataDir, then FileCache.dat when it is
// expired. True when FileCache.dat was deleted.
bool ExpireFileCache(std::string_view dataDir, int64_t today = TodayDayNumber());

// A day number as "YYYY-MM-DD".
std::string DayNumberToIsoDate(int64_t dayNumber);

// What the console's "cache status" shows.
struct TFileCacheStatus {
    std::string File; // full path of FileCache.dat
    bool Exists = false;
    int64_t Created = 0; // day number from the settings, 0 when none
    int64_t AgeDays = 0; // today - Created (meaningful when Created is not 0)
    bool Expired = true;
    size_t NameCount = 0; // names and paths in the file
    size_t PathCount = 0;
    std::string Error; // the file exists but could not be read
};
TFileCacheStatus GetFileCacheStatus(std::string_view dataDir, int64_t today = TodayDayNumber());

} // namespace tq
