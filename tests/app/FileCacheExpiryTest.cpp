/*
 * Tests ExpireFileCache, which deletes FileCache.dat when the Created day in Settings.dat is 30 or
 * more days old or cannot be read. It also removes leftover temporary files. DayNumberToIsoDate is
 * checked for turning day numbers into ISO dates. GetFileCacheStatus is checked for reporting a
 * cache's file, date, age, counts and expiry.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/FileCacheExpiry.h"
#include "files/FileExistence.h"
#include "support/TempFolder.h"
#include "files/IniFile.h"
#include "platform/System.h"

namespace tq {
namespace {

TEST(FileCacheExpiryTest, DeletesTheCacheAtThirtyDaysOrWithoutADate) {
    const int64_t today = TodayDayNumber();
    struct Case {
        const char* what;
        std::string created; // "-" leaves the key out
        bool deleted;
    };
    // The boundary is exact: 29 days is kept and 30 is deleted. A future date is kept. Text, a
    // number with trailing junk, zero and a missing key all count as no date.
    const Case cases[] = {
        {"29 days old", std::to_string(today - 29), false},
        {"30 days old", std::to_string(today - 30), true},
        {"built today", std::to_string(today), false},
        {"dated in the future", std::to_string(today + 3), false},
        {"not a number", "yesterday", true},
        {"number with junk", std::to_string(today) + "x", true},
        {"zero", "0", true},
        {"no date", "-", true},
    };
    for (const Case& c : cases) {
        test::TempFolder data;
        std::string cache = data.File("FileCache.dat", "<a.exe>@<c:\\a\\>\r\n");
        // The "-" marker skips the write, so Settings.dat has no Created key at all.
        if (c.created != "-") {
            ASSERT_TRUE(WriteIniString(data / "Settings.dat", "FileCache", "Created", c.created));
        }
        EXPECT_EQ(ExpireFileCache(data.Path(), today), c.deleted) << c.what;
        EXPECT_EQ(SafeFileExists(cache), !c.deleted) << c.what;
    }
}

TEST(FileCacheExpiryTest, RemovesLeftOverTemporaryFiles) {
    test::TempFolder data;
    // Only FileCache_a.tmp and FileCache_z.tmp are removed, and FileCache_1.tmp stays. The call
    // returns false because there is no FileCache.dat to delete.
    std::string a = data.File("FileCache_a.tmp");
    std::string z = data.File("FileCache_z.tmp");
    std::string other = data.File("FileCache_1.tmp");
    EXPECT_FALSE(ExpireFileCache(data.Path())); // no FileCache.dat: nothing else to do
    EXPECT_FALSE(SafeFileExists(a));
    EXPECT_FALSE(SafeFileExists(z));
    EXPECT_TRUE(SafeFileExists(other));
}

TEST(FileCacheExpiryTest, DayNumbersAsDates) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    // The cases cover the earliest date, a leap day and the turn of a year.
    const Case cases[] = {
        {1899, 12, 30, "1899-12-30"},
        {2000, 2, 29, "2000-02-29"},
        {2024, 12, 31, "2024-12-31"},
        {2025, 1, 1, "2025-01-01"},
    };
    for (const Case& c : cases) {
        auto day = static_cast<int64_t>(platform::EncodeDateTime(c.year, c.month, c.day));
        EXPECT_EQ(DayNumberToIsoDate(day), c.text);
    }
}

TEST(FileCacheExpiryTest, StatusReportsFileDateCountsAndExpiry) {
    test::TempFolder data;
    // A fixed today keeps the age exact: 45000 - 44990 gives 10 days.
    const int64_t today = 45000;

    // With no cache file, the status shows Exists false and Expired true.
    TFileCacheStatus none = GetFileCacheStatus(data.Path(), today);
    EXPECT_EQ(none.File, data / "FileCache.dat");
    EXPECT_FALSE(none.Exists);
    EXPECT_TRUE(none.Expired);

    // The second line names b.dll with one folder, so the counts are 2 names and 3 paths.
    data.File("FileCache.dat", "<a.exe>@<c:\\a\\><c:\\b\\>\r\n<b.dll>@<c:\\a\\>\r\n");
    ASSERT_TRUE(WriteIniString(data / "Settings.dat", "FileCache", "Created", "44990"));
    TFileCacheStatus fresh = GetFileCacheStatus(data.Path(), today);
    EXPECT_TRUE(fresh.Exists);
    EXPECT_EQ(fresh.Created, 44990);
    EXPECT_EQ(fresh.AgeDays, 10);
    EXPECT_FALSE(fresh.Expired);
    EXPECT_EQ(fresh.NameCount, 2u);
    EXPECT_EQ(fresh.PathCount, 3u);
    EXPECT_TRUE(fresh.Error.empty());

    // 44990 + 30 makes the age exactly 30 days, which counts as expired.
    EXPECT_TRUE(GetFileCacheStatus(data.Path(), 44990 + 30).Expired);
}

} // namespace
} // namespace tq
