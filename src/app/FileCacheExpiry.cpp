/*
 * Finds the data folder's cache and settings files and judges the file cache's age. The creation
 * day is read from Settings.dat as a whole day number and compared with today to decide expiry.
 * Expiry deletes an old FileCache.dat along with stray per-letter temporary files.
 * GetFileCacheStatus gathers the same facts plus the loaded cache's counts.
 */
#include "app/FileCacheExpiry.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/FileSystemCache.h"
#include "files/IniFile.h"
#include "files/PathFunctions.h"
#include "platform/System.h"

namespace tq {

namespace {

std::string InDataDir(std::string_view dataDir, std::string_view name) {
    std::string path(dataDir);
    // A backslash is added only when it is missing, so "Data" and "Data\" both give "Data\"
    // followed by the name.
    EnsureTrailing(path, '\\');
    path += name;
    return path;
}

} // namespace

std::string FileCacheFileOf(std::string_view dataDir) {
    return InDataDir(dataDir, kFileCacheFileName);
}

std::string SettingsFileOf(std::string_view dataDir) {
    return InDataDir(dataDir, kSettingsFileName);
}

int64_t TodayDayNumber() {
    // nearbyint in the default rounding mode rounds halves to even.
    return static_cast<int64_t>(std::nearbyint(platform::Now()));
}

int64_t ReadFileCacheCreated(std::string_view dataDir) {
    std::string text = ReadIniString(SettingsFileOf(dataDir), "FileCache", "Created");
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Only a plain decimal integer filling the whole text counts. An empty text, "+45000", "45000
    // " or an overflowing value all read as 0, which IsFileCacheExpired treats as expired.
    if (ec != std::errc() || ptr != end) return 0;
    return value;
}

bool IsFileCacheExpired(int64_t created, int64_t today) {
    // The cache expires once its age reaches kFileCacheMaxAgeDays exactly. A creation day later
    // than today gives a negative age and does not expire.
    return created == 0 || today - created >= kFileCacheMaxAgeDays;
}

bool ExpireFileCache(std::string_view dataDir, int64_t today) {
    // Temporary files for every letter from a to z are removed first, whatever the cache's age and
    // even when FileCache.dat is absent.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::string temp = InDataDir(dataDir, std::string("FileCache_") + letter + ".tmp");
        if (SafeFileExists(temp)) SafeDeleteFile(temp);
    }
    std::string file = FileCacheFileOf(dataDir);
    if (!SafeFileExists(file)) return false;
    if (!IsFileCacheExpired(ReadFileCacheCreated(dataDir), today)) return false;
    // True only when an expired file was found and its deletion succeeded.
    return SafeDeleteFile(file);
}

std::string DayNumberToIsoDate(int64_t dayNumber) {
    // Days since 1970-01-01, then H. Hinnant's civil_from_days.
    int64_t z = dayNumber - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    // Years below 1000 are zero-padded to four digits; a negative year prints with its sign.
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

TFileCacheStatus GetFileCacheStatus(std::string_view dataDir, int64_t today) {
    TFileCacheStatus status;
    status.File = FileCacheFileOf(dataDir);
    status.Exists = SafeFileExists(status.File);
    status.Created = ReadFileCacheCreated(dataDir);
    // AgeDays stays 0 when no day is recorded, so a cache never dated and one built today both
    // show age 0.
    status.AgeDays = status.Created == 0 ? 0 : today - status.Created;
    // A missing file counts as expired whatever day is recorded.
    status.Expired = !status.Exists || IsFileCacheExpired(status.Created, today);
    if (!status.Exists) return status;
    TFileSystemCache cache;
    try {
        // A console has no window to keep responsive: no pauses while loading.
        cache.LoadFromFile(status.File, 0);
    } catch (const std::exception& e) {
        // A load failure is reported in Error instead of being thrown, and the counts below are
        // still read from the cache afterwards.
        status.Error = e.what();
    }
    status.NameCount = cache.NameCount();
    status.PathCount = cache.PathCount();
    return status;
}

} // namespace tq
