// tavenquist-cli cache: building the file cache over a drive, its status, and the expiry of
// an old cache at every start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FileCacheExpiry.h"
#include "cli/CliProcess.h"
#include "support/TestText.h"

namespace tq {
namespace {

using test::CliProgram;
using test::CliResult;
using test::Contains;

// Drives the console program's cache command through a fresh program folder per test, covering
// rejected command lines with exit code 2, the status report, the deletion of a cache at start
// once its Created day in Settings.dat is old enough, and a build over a drive letter mapped to a
// temporary folder. Status shows the cache file path, the build day, the name count and whether
// the cache has expired. The build writes only program-type names into Data\FileCache.dat.
TEST(CacheCommandTest, BadUsageExitsWithTwo) {
    CliProgram cli;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"cache"}, "needs 'build' or 'status'"},
        {{"cache", "rebuild"}, "unknown subcommand 'rebuild'"},
        {{"cache", "build", "--drives"}, "--drives needs a value"},
        {{"cache", "build", "--drives", "1"}, "--drives needs drive letters"},
        {{"cache", "build", "--fast"}, "unknown option '--fast'"},
        {{"cache", "build", "--drive", "C=relative"}, "absolute folder"},
        {{"cache", "status", "--all"}, "unknown option '--all'"},
    };
    // Each bad line must exit with 2, name the problem on standard error and print nothing to
    // standard output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        CliResult result = cli.Run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    // Help is not an error: it exits with 0 and goes to standard output.
    CliResult help = cli.Run({"cache", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Contains(help.out, "usage: tavenquist-cli cache build")) << help.out;
}

TEST(CacheCommandTest, StatusWithoutCacheThenAnExpiredCacheIsDeletedAtStart) {
    CliProgram cli;
    CliResult none = cli.Run({"cache", "status"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_TRUE(Contains(none.out, "File: " + cli.Folder().Path() + "Data\\FileCache.dat"))
        << none.out;
    EXPECT_TRUE(Contains(none.out, "Built: never")) << none.out;

    // A cache built 31 days ago: every start of the program deletes it.
    const std::string data = cli.Folder().Path() + "Data\\";
    // A one-entry cache file only has to exist; its content is never read before the expiry
    // deletes it.
    ASSERT_TRUE(platform::WriteWholeFile(data + "FileCache.dat", "tool.exe|c:\\tools\r\n"));
    // Created holds a day number; today minus 31 days is old enough for the cache to expire at
    // start.
    ASSERT_TRUE(platform::WriteWholeFile(
        data + "Settings.dat",
        "[FileCache]\r\nCreated=" + std::to_string(TodayDayNumber() - 31) + "\r\n"));
    // Just starting the program deletes the expired cache, so this very status run already reports
    // it as never built.
    CliResult expired = cli.Run({"cache", "status"});
    EXPECT_EQ(expired.exitCode, 0) << expired.err;
    EXPECT_TRUE(Contains(expired.out, "Built: never")) << expired.out;
    EXPECT_EQ(platform::FileAttributesOf(data + "FileCache.dat"), platform::kInvalidAttributes);
}

TEST(CacheCommandTest, BuildOverADriveThenStatusShowsItsNames) {
    if (test::IsWindowsBuild())
        GTEST_SKIP() << "drive letters cannot be mapped to test folders in this build";
    CliProgram cli;
    test::TempFolder drive;
    drive.Folder("Tools");
    drive.File("Tools\\alpha.exe", "a");
    drive.File("Tools\\beta.dll", "b");
    drive.File("gamma.sys", "c");
    drive.File("notes.txt", "not a program");
    // The drive mapping needs the folder's host form, not the Windows form used inside the
    // program.
    const std::string host = test::HostPathOf(drive.Path()).string();
    // The lowercase letter is accepted and shown as Q:, and --drive maps Q to the temporary
    // folder.
    CliResult build = cli.Run({"cache", "build", "--drives", "q", "--drive", "Q=" + host});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_TRUE(Contains(build.out, "Drives: Q:")) << build.out;
    EXPECT_TRUE(build.err.empty()) << build.err; // no terminal: no progress line

    const std::string cacheText = [&] {
        std::string text;
        platform::ReadWholeFile(cli.Folder().Path() + "Data\\FileCache.dat", text);
        return text;
    }();
    // The .exe, .dll and .sys files are cached, including the one in a subfolder, while the .txt
    // file is left out.
    for (const char* name : {"alpha.exe", "beta.dll", "gamma.sys"})
        EXPECT_TRUE(Contains(cacheText, name)) << cacheText;
    EXPECT_FALSE(Contains(cacheText, "notes.txt")) << cacheText;

    CliResult status = cli.Run({"cache", "status"});
    ASSERT_EQ(status.exitCode, 0) << status.err;
    EXPECT_TRUE(Contains(status.out, "Built: " + DayNumberToIsoDate(TodayDayNumber())))
        << status.out;
    // The count is 3, the three program files; the newline keeps a longer number from matching.
    EXPECT_TRUE(Contains(status.out, "Names: 3\n")) << status.out;
    EXPECT_TRUE(Contains(status.out, "Expired: no")) << status.out;
}

} // namespace
} // namespace tq
