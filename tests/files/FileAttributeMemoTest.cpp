#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace tq
