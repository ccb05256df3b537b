/*
 * Checks path validation, ASCII case-insensitive comparison, existence tests on real files and on
 * paths over 300 characters, and drive queries. The MappedDrives fixture maps letters to host
 * folders with a chosen drive type and resets the map after each test. Map reports whether the
 * mapping took effect, so those tests skip themselves where it does not. The DriveInfo tests read
 * the drive of a temporary folder and of a letter absent from the logical drive list.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"
#include "files/DriveInfo.h"
#include "files/FileExistence.h"
#include "platform/DriveMap.h"

namespace tq {
namespace {

TEST(FileExistence, IsValidFilePath) {
    struct Case {
        std::string path;
        bool valid;       // without the control-character test
        bool validStrict; // with it
    };
    // The NUL case is built with an explicit length of 6 so the byte after the NUL stays in the
    // string. A single trailing backslash is accepted, but doubled backslashes, forward slashes, a
    // bare drive and a digit drive letter are not.
    const Case cases[] = {
        {"C:\\Windows", true, true},
        {"C:\\", true, true},
        {"z:\\a b\\c.txt", true, true},
        {"C:", false, false},
        {"1:\\x", false, false},
        {"C:\\a:b", false, false},
        {"\\\\server\\share", false, false},
        {"C:\\a\\\\b", false, false},
        {"C:\\\\a", false, false},
        {"C:\\a\\b\\", true, true},
        {"C:/a", false, false},
        {"C:\\a/b", false, false},
        {"C:\\a*", false, false},
        {"C:\\a?", false, false},
        {"C:\\a\"", false, false},
        {"C:\\<a>", false, false},
        {"C:\\a|b", false, false},
        {"C:\\a\nb", false, false},
        {"C:\\a\rb", false, false},
        {std::string("C:\\a\0b", 6), false, false},
        {"C:\\a\tb", true, false},
        {"C:\\a\x01", true, false},
        {"C:\\\xC3\xA4\xC3\xB6", true, true},
        {"relative\\path", false, false},
        {"", false, false},
    };
    // Each path is checked in both modes; only the tab and the 0x01 cases differ between them.
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidFilePath(c.path, false), c.valid) << c.path;
        EXPECT_EQ(IsValidFilePath(c.path, true), c.validStrict) << c.path;
    }
}

TEST(FileExistence, CompareTextAscii) {
    EXPECT_EQ(CompareTextAscii("abc", "ABC"), 0);
    EXPECT_LT(CompareTextAscii("ab", "abc"), 0);
    EXPECT_GT(CompareTextAscii("abd", "ABC"), 0);
    // This shows letters fold to upper case: 'Z' is 0x5A and '_' is 0x5F, whereas folding to lower
    // case would put 'z' at 0x7A, after '_'.
    EXPECT_LT(CompareTextAscii("Z", "_"), 0); // '_' sorts after the upper-case letters
    // 0xA4 exceeds 0x84, so the two UTF-8 letters stay different and order by raw byte.
    EXPECT_GT(CompareTextAscii("\xC3\xA4", "\xC3\x84"), 0); // non-ASCII bytes by value
}

TEST(FileExistence, RealFilesAndFolders) {
    test::TempFolder folder;
    const std::string file = folder.File("f.txt", "data");
    const std::string sub = folder.Folder("Sub");

    EXPECT_TRUE(SafeFileExists(file));
    EXPECT_FALSE(SafeFileExists(sub));
    EXPECT_FALSE(SafeFileExists(folder / "missing.txt"));
    EXPECT_TRUE(SafeDirectoryExists(sub));
    // Folder returns the path with a trailing backslash; the form without it is accepted too,
    // while adding a second backslash fails below.
    EXPECT_TRUE(SafeDirectoryExists(sub.substr(0, sub.size() - 1)));
    EXPECT_FALSE(SafeDirectoryExists(file));
    EXPECT_TRUE(IsUsablePath(file));
    // A file that does not exist yet still counts as usable on this drive.
    EXPECT_TRUE(IsUsablePath(folder / "not yet there.txt"));

    // Invalid texts are refused before any file system call.
    EXPECT_FALSE(SafeFileExists(file + "\""));
    EXPECT_FALSE(SafeDirectoryExists(sub + "\\"));
    EXPECT_FALSE(SafeFileExists(""));
    EXPECT_FALSE(SafeDirectoryExists(""));
}

// A path longer than the classic limit of 260 characters names its file and folder like
// any other.
TEST(FileExistence, PathsLongerThanMaxPath) {
    test::TempFolder folder;
    std::string deep;
    // Segments are appended until the full path reaches 300 characters. The current length in each
    // name keeps the levels distinct, and each level is created before the next is added.
    while ((folder / deep).size() < 300) {
        deep += "folder-of-a-long-path-" + std::to_string(deep.size());
        folder.Folder(deep);
        deep += "\\";
    }
    const std::string file = folder.File(deep + "long.txt", "data");
    ASSERT_GT(file.size(), 300u);
    EXPECT_TRUE(SafeFileExists(file));
    EXPECT_TRUE(SafeDirectoryExists(folder / deep));
    EXPECT_FALSE(SafeFileExists(folder / deep + "missing.txt"));
    EXPECT_FALSE(SafeDirectoryExists(file));
}

// The drive letters the tests below map exist only in the Linux build's drive map; under
// Windows the mapping calls do nothing and the tests skip themselves.
class MappedDrives : public ::testing::Test {
protected:
    void TearDown() override { platform::ResetDriveMap(); }
    // Where MapDrive has no effect, the letter does not report the requested type, so this returns
    // false.
    bool Map(char letter, const std::string& windowsFolder, platform::DriveType type) {
        platform::MapDrive(letter, platform::ToHostPath(windowsFolder), type);
        return GetDriveTypeOf(std::string(1, letter)) == type;
    }
    test::TempFolder folder;
};

TEST_F(MappedDrives, CdRomFilesExistButFoldersDoNot) {
    folder.File("setup.exe", "x");
    folder.Folder("Docs");
    if (!Map('Q', folder.Path(), platform::DriveType::CdRom)) GTEST_SKIP() << "no drive map";
    EXPECT_EQ(GetDriveTypeOf("q:\\anything"), DriveType::CdRom);
    EXPECT_TRUE(SafeFileExists("Q:\\setup.exe"));
    EXPECT_FALSE(SafeDirectoryExists("Q:\\Docs"));
    // The CD-ROM file exists, yet the path is not usable.
    EXPECT_FALSE(IsUsablePath("Q:\\setup.exe"));
}

TEST_F(MappedDrives, FixedDrivesLeaveOthersOut) {
    test::TempFolder cd;
    if (!Map('C', folder.Path(), platform::DriveType::Fixed) ||
        !Map('D', cd.Path(), platform::DriveType::CdRom) ||
        !Map('R', cd.Path(), platform::DriveType::Removable))
        GTEST_SKIP() << "no drive map";
    // E points to a host folder that does not exist, so it is a fixed drive with no root.
    platform::MapDrive('E', "/tq-no-such-folder", platform::DriveType::Fixed);
    const std::string drives = GetFixedDrives(false);
    // The letters come back in lower case although C was mapped in upper case.
    EXPECT_NE(drives.find('c'), std::string::npos);
    EXPECT_EQ(drives.find('d'), std::string::npos);
    EXPECT_EQ(drives.find('r'), std::string::npos);
    EXPECT_EQ(drives.find('e'), std::string::npos); // its root folder does not exist
    EXPECT_EQ(GetDriveTypeOf("E:\\"), DriveType::NoRootDir);
}

TEST(DriveInfo, DriveOfTheTempFolder) {
    test::TempFolder folder;
    TDriveInfo info;
    ASSERT_TRUE(GetDriveInfo(folder.Path(), info));
    EXPECT_FALSE(info.SerialNumber.empty());
    EXPECT_GT(info.TotalBytes, 0);
    EXPECT_GE(info.FreeBytes, 0);
    // An empty path gives Unknown, whereas an absent drive letter gives NoRootDir below.
    EXPECT_EQ(GetDriveTypeOf(""), DriveType::Unknown);
}

TEST(DriveInfo, MissingDriveKeepsDefaults) {
    const std::string present = platform::LogicalDriveLetters();
    char missing = 0;
    // The loop takes the highest letter from Y down to D that the system does not list.
    for (char c = 'Y'; c >= 'D' && missing == 0; --c)
        if (present.find(c) == std::string::npos) missing = c;
    ASSERT_NE(missing, 0);
    TDriveInfo info;
    info.VolumeName = "stale";
    EXPECT_FALSE(GetDriveInfo(std::string(1, missing) + ":\\", info));
    // A failed query resets every field, overwriting the stale name, and sets the sizes to -1.
    EXPECT_EQ(info.VolumeName, "");
    EXPECT_EQ(info.SerialNumber, "");
    EXPECT_EQ(info.TotalBytes, -1);
    EXPECT_EQ(info.FreeBytes, -1);
    EXPECT_EQ(GetDriveTypeOf(std::string(1, missing)), DriveType::NoRootDir);
}

} // namespace
} // namespace tq
