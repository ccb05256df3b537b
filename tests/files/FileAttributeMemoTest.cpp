#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"
#include "files/CachedFileVerificator.h"
#include "files/FileAttributeMemo.h"
#include "files/FileExistence.h"

namespace tq {
namespace {

// The memo must give the answers of the tests it stands in for, also for paths below
// missing folders, below files and below names Windows would change.
TEST(FileAttributeMemo, AnswersAsTheExistenceTests) {
    test::TempFolder folder;
    folder.Folder("dir");
    folder.Folder("named."); // Windows drops the period, POSIX keeps it
    folder.File("named.\\x.txt", "x");
    folder.File("dir\\app.exe", "x");
    folder.File("note.txt", "x");
    const char* const names[] = {
        "",
        "dir",
        "dir\\",
        "dir\\app.exe",
        "dir\\app.ex",
        "dir\\gone",
        "gone",
        "gone\\x.exe",
        "gone\\deep\\x",
        "note.txt",
        "note.txt\\x",
        "named.\\x.txt",
        "named\\x.txt",
        "dir .\\x",
        "dir\\..\\note.txt",
        "dir\\app.exe\\",
    };
    TFileAttributeMemo memo;
    for (int round = 0; round < 2; ++round) { // the second round answers from the memo
        for (const char* name : names) {
            const std::string path = folder / name;
            EXPECT_EQ(memo.FileExists(path), SafeFileExists(path)) << path;
            EXPECT_EQ(memo.DirectoryExists(path), SafeDirectoryExists(path)) << path;
            EXPECT_EQ(memo.Exists(path), TCachedFileVerificator::PlatformExists(path)) << path;
        }
    }
    EXPECT_FALSE(memo.FileExists("C:\\a\\\\b"));
    EXPECT_FALSE(memo.DirectoryExists("1:\\"));
}

TEST(FileAttributeMemo, AnswersStayForItsLife) {
    test::TempFolder folder;
    TFileAttributeMemo memo;
    EXPECT_FALSE(memo.Exists(folder / "later\\file.txt")); // the folder is missing
    folder.Folder("later");
    const std::string file = folder.File("later\\file.txt", "x");
    EXPECT_FALSE(memo.Exists(file)); // its folder is remembered as missing
    EXPECT_TRUE(TFileAttributeMemo().Exists(file));
}

// One memo serves every scanner thread of a scan: threads asking about the same paths at the
// same time get the answers one thread alone gets, and each path is asked about once.
TEST(FileAttributeMemo, SharedByThreads) {
    test::TempFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        const std::string dir = "dir" + std::to_string(i);
        folder.Folder(dir);
        for (int j = 0; j < 25; ++j) {
            const std::string name = dir + "\\f" + std::to_string(j);
            if (j % 3 != 0) folder.File(name, "x");
            paths.push_back(folder / name);
        }
        paths.push_back(folder / ("gone" + std::to_string(i) + "\\x.dll"));
    }
    TFileAttributeMemo alone;
    std::vector<bool> expected;
    for (const std::string& path : paths)
        expected.push_back(alone.FileExists(path));

    TFileAttributeMemo shared;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2; ++round)
                for (size_t i = 0; i < paths.size(); ++i) {
                    // Each thread starts elsewhere, so they meet on new paths.
                    const size_t at = (i + t * paths.size() / 4) % paths.size();
                    EXPECT_EQ(shared.FileExists(paths[at]), expected[at]) << paths[at];
                }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.Size(), alone.Size());
}

} // namespace
} // namespace tq
