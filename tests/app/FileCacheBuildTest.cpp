/*
 * Tests TFileCacheBuilder, which builds the file cache from given roots or drive letters, replaces
 * both the in-memory cache and FileCache.dat, writes the build day to Settings.dat, and reports
 * progress and one finish. StartRoots returns the number of roots it took, and the test then waits
 * with WaitUntilDone. Result gives the outcome when nothing was started, and Run returns it
 * directly. Each test uses its own data folder, so no settings or cache are shared between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/FileCacheBuild.h"
#include "app/FileCacheExpiry.h"
#include "files/FileExistence.h"
#include "files/FileSystemCache.h"
#include "support/TempFolder.h"
#include "files/IniFile.h"
#include "files/TextFunctions.h"
#include "fixtures/filecache/DriveMapGuard.h"
#include "platform/System.h"

namespace tq {
namespace {

using Paths = std::vector<std::string>;

// Sorting makes these comparisons independent of the order in which FindByName returns its paths.
Paths Sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(FileCacheBuildTest, BuildsRecordsTheDayAndSaves) {
    test::TempFolder data, first, second;
    first.Folder("Prog");
    std::string a = first.File("Prog\\A.exe");
    std::string b = first.File("Prog\\b.dll");
    std::string c = second.File("c.ocx");
    second.File("notes.txt");
    // The old cache file and the matching in-memory entry are both expected to be gone after the
    // build.
    std::string oldFile = data.File("FileCache.dat", "<old.exe>@<c:\\old\\>\r\n");

    TFileSystemCache cache;
    cache.AddPath("c:\\old\\old.exe");
    TFileCacheBuilder builder(cache, data.Path());
    std::vector<TFileCacheProgress> progress;
    int finished = 0;
    builder.OnProgress = [&](const TFileCacheProgress& p) { progress.push_back(p); };
    builder.OnFinished = [&](const TFileCacheBuildResult&) { ++finished; };

    // Reading the day before and after the build keeps the test passing if midnight falls during
    // the build.
    const int64_t before = TodayDayNumber();
    EXPECT_EQ(builder.StartRoots({first.Path(), second.Path()}), 2u);
    EXPECT_TRUE(builder.Running());
    EXPECT_FALSE(SafeFileExists(oldFile)); // the old cache goes at the start
    TFileCacheBuildResult result = builder.WaitUntilDone();
    const int64_t after = TodayDayNumber();

    EXPECT_FALSE(builder.Running());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(result.Saved) << result.Error;
    // notes.txt is not counted, so the three names and three paths are A.exe, b.dll and c.ocx.
    EXPECT_EQ(result.NameCount, 3u);
    EXPECT_EQ(result.PathCount, 3u);
    EXPECT_GE(result.Created, before);
    EXPECT_LE(result.Created, after);
    EXPECT_EQ(ReadFileCacheCreated(data.Path()), result.Created);

    TFileSystemCache saved;
    saved.LoadFromFile(data / "FileCache.dat");
    // Stored paths are lower case, so A.exe is found as a.exe and compared with the lower-cased
    // path.
    EXPECT_EQ(saved.FindByName("a.exe"), (Paths{AsciiLowerCase(a)}));
    EXPECT_EQ(saved.FindByName("c.ocx"), (Paths{AsciiLowerCase(c)}));
    EXPECT_TRUE(saved.FindByName("old.exe").empty()); // the build replaced the old index
    EXPECT_TRUE(cache.FindByName("old.exe").empty());

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().Event, TFileCacheEvent::Started);
    EXPECT_EQ(progress.front().DrivesTotal, 2u);
    std::vector<size_t> done;
    for (const TFileCacheProgress& p : progress)
        if (p.Event == TFileCacheEvent::DriveDone) done.push_back(p.DrivesDone);
    // Each root produces one DriveDone event, and DrivesDone counts up 1, 2.
    EXPECT_EQ(done, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(progress.back().PathCount, 3u);
}

TEST(FileCacheBuildTest, NothingToWalkEndsAtOnceWithAnEmptyCache) {
    test::TempFolder data;
    TFileSystemCache cache;
    TFileCacheBuilder builder(cache, data.Path());
    int finished = 0;
    builder.OnFinished = [&](const TFileCacheBuildResult&) { ++finished; };
    // With no roots nothing runs in the background: OnFinished has fired before StartRoots
    // returns, and an empty cache is still saved and dated.
    EXPECT_EQ(builder.StartRoots({}), 0u);
    EXPECT_FALSE(builder.Running());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(builder.Result().Saved);
    EXPECT_TRUE(SafeFileExists(data / "FileCache.dat"));
    EXPECT_NE(ReadFileCacheCreated(data.Path()), 0);
}

TEST(FileCacheBuildTest, SaveFailureIsReportedNotThrown) {
    test::TempFolder data, root;
    root.File("x.exe");
    // The save cannot succeed here, so the result carries Saved false and an error text instead of
    // an exception.
    data.Folder("FileCache.dat"); // a folder where the file should go
    TFileSystemCache cache;
    TFileCacheBuilder builder(cache, data.Path());
    builder.StartRoots({root.Path()});
    TFileCacheBuildResult result = builder.WaitUntilDone();
    EXPECT_FALSE(result.Saved);
    EXPECT_FALSE(result.Error.empty());
    EXPECT_EQ(cache.PathCount(), 1u); // what was found is still in memory
}

TEST(FileCacheBuildTest, QualifyingDrivesLeaveOutTheListedAndTheUnixRoot) {
    test::TempFolder data, c, d, e;
    test::DriveMapGuard drives;
    // A single & runs all three Map calls even if one fails; mapped is true only when all three
    // succeeded.
    bool mapped = drives.Map('C', c) & drives.Map('D', d) & drives.Map('E', e);
    // The excluded letters are written in mixed case and separated by a space; c and e are still
    // left out of the lower-case result.
    ASSERT_TRUE(WriteIniString(data / "Settings.dat", "DontCacheDrives", "0", "C e"));

    TFileSystemCache cache;
    TFileCacheBuilder builder(cache, data.Path());
    std::string letters = builder.QualifyingDrives();
    EXPECT_EQ(letters.find('c'), std::string::npos) << letters;
    EXPECT_EQ(letters.find('e'), std::string::npos) << letters;
    for (char letter : letters)
        EXPECT_FALSE(TFileCacheBuilder::IsUnixRootDrive(letter));
    if (mapped) {
        EXPECT_NE(letters.find('d'), std::string::npos) << letters;
    }

    // Z: is the whole host file system here (the Linux build's default and Wine's own);
    // asked for by letter it is still left out.
    EXPECT_TRUE(TFileCacheBuilder::IsUnixRootDrive('z'));
    // Z: is rejected even when named explicitly: nothing starts and Drives stays empty.
    EXPECT_EQ(builder.Start("z"), 0u);
    EXPECT_EQ(builder.Result().Drives, "");
}

TEST(FileCacheBuildTest, BuildsTheDrivesNamedByLetter) {
    test::TempFolder data, m, n;
    test::DriveMapGuard drives;
    if (!(drives.Map('M', m) & drives.Map('N', n)))
        GTEST_SKIP() << "drive letters cannot be mapped to test folders in this build";
    m.File("one.exe");
    n.Folder("Sub");
    n.File("Sub\\two.dll");

    TFileSystemCache cache;
    TFileCacheBuilder builder(cache, data.Path());
    TFileCacheBuildResult result = builder.Run("mN1m");
    EXPECT_EQ(result.Drives, "mn");
    EXPECT_TRUE(result.Saved) << result.Error;
    EXPECT_EQ(Sorted(cache.FindByName("one.exe")), (Paths{"m:\\one.exe"}));
    EXPECT_EQ(Sorted(cache.FindByName("two.dll")), (Paths{"n:\\sub\\two.dll"}));
}

} // namespace
} // namespace tq
