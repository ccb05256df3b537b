// The Linux build's drive letters (the Windows build has real ones; only the parser is
// shared).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/DriveMap.h"

namespace tq::platform {
namespace {

// Letters are uppercased ('d' becomes 'D'), type names are case-insensitive, and a missing type
// means Fixed. Folders lose doubled and trailing slashes ("//srv//share" becomes "/srv/share"),
// while "/" stays as it is.
TEST(ParseDriveMapping, AcceptsLetterFolderAndType) {
    struct Case {
        const char* text;
        char letter;
        const char* folder;
        DriveType type;
    };
    const Case cases[] = {
        {"C=/tmp/x", 'C', "/tmp/x", DriveType::Fixed},
        {"d=/media/cd:cdrom", 'D', "/media/cd", DriveType::CdRom},
        {"E=/mnt/usb/:Removable", 'E', "/mnt/usb", DriveType::Removable},
        {"F=//srv//share:remote", 'F', "/srv/share", DriveType::Remote},
        {"G=/:fixed", 'G', "/", DriveType::Fixed},
    };
    for (const Case& c : cases) {
        DriveMapping m;
        std::string error;
        ASSERT_TRUE(ParseDriveMapping(c.text, m, error)) << c.text << ": " << error;
        EXPECT_EQ(m.letter, c.letter) << c.text;
        EXPECT_EQ(m.hostFolder, c.folder) << c.text;
        EXPECT_EQ(m.type, c.type) << c.text;
        EXPECT_TRUE(error.empty());
    }
}

// Rejected in turn: empty text, no '=', ':' in place of '=', a digit or two letters as the drive,
// a relative folder, an unknown or empty type name, and an empty folder.
TEST(ParseDriveMapping, RejectsBadTextWithAMessage) {
    for (const char* text : {"", "C", "C=", "C:/tmp", "1=/tmp", "CC=/tmp", "C=tmp/x",
                             "C=/tmp:floppy", "C=/tmp:", "C=:fixed"}) {
        DriveMapping m;
        // Preset to 'Q' so that any write made by a failed parse shows up.
        m.letter = 'Q';
        std::string error;
        EXPECT_FALSE(ParseDriveMapping(text, m, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(m.letter, 'Q') << text; // untouched on failure
    }
}

#ifndef _WIN32

class DriveMapTest : public ::testing::Test {
protected:
    // Restores the default map, so the drives mapped in one test cannot reach the next.
    void TearDown() override { ResetDriveMap(); }
};

TEST_F(DriveMapTest, DefaultMapIsZForTheWholeHost) {
    EXPECT_EQ(ToHostPath("Z:\\etc\\hosts"), "/etc/hosts");
    EXPECT_EQ(ToHostPath("z:/etc/hosts"), "/etc/hosts");
    EXPECT_EQ(ToHostPath("Z:\\"), "/");
    // ".." stops at the drive's root: "etc" is removed, the second ".." is dropped, and "tmp"
    // follows.
    EXPECT_EQ(ToHostPath("Z:\\etc\\..\\..\\tmp"), "/tmp");
    EXPECT_EQ(ToHostPath("Z:\\etc\\.."), "/");
    EXPECT_EQ(ToHostPath("C:\\Windows"), ""); // C: is not mapped by default
    EXPECT_EQ(FromHostPath("/etc/hosts"), "Z:\\etc\\hosts");
    EXPECT_EQ(FromHostPath("/"), "Z:\\");
    EXPECT_EQ(WindowsFolder(), "C:\\Windows");
    EXPECT_EQ(DriveTypeOf("Z:\\"), DriveType::Fixed);
    EXPECT_EQ(DriveTypeOf("C:\\"), DriveType::NoRootDir);
    EXPECT_EQ(LogicalDriveLetters(), "Z");
}

TEST_F(DriveMapTest, PathsTranslateThroughTheMappedFolder) {
    // The trailing slash of the folder does not show up in results: "C:\" gives "/srv/c".
    MapDrive('c', "/srv/c/", DriveType::Fixed);
    struct Case {
        const char* windows;
        const char* host;
    };
    // Traced cases: in "C:\a\b\..\..\..\c\.\d", a and b are removed, the third ".." stops at the
    // root, and "c" and "d" remain. A relative path stays relative: in "rel\..\..\x\y\..", the
    // extra ".." is dropped and the result is "x".
    const Case cases[] = {
        {"C:\\Windows\\System32\\x.dll", "/srv/c/Windows/System32/x.dll"},
        {"C:\\", "/srv/c"},
        {"C:", "/srv/c"},
        {"c:\\a\\\\b\\.\\c\\", "/srv/c/a/b/c"},
        {"C:\\a\\..\\b", "/srv/c/b"},
        {"C:\\..\\..\\etc\\passwd", "/srv/c/etc/passwd"}, // never above the drive's root
        {"\\\\?\\C:\\a", "/srv/c/a"},
        {"\\\\server\\share\\a", ""}, // UNC paths do not exist here
        {"\\a\\b", ""},
        {"D:\\a", ""},
        {"rel\\a.txt", "rel/a.txt"},
        {"C:\\a\\b\\..\\..\\..\\c\\.\\d", "/srv/c/c/d"},
        {"rel\\..\\..\\x\\y\\..", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToHostPath(c.windows), c.host) << c.windows;
    // The view's length of 6 includes the NUL, so the path is rejected as a whole.
    EXPECT_EQ(ToHostPath(std::string_view("C:\\a\0b", 6)), ""); // an embedded NUL names nothing

    // The longest matching folder names a host path; other paths stay on Z:.
    MapDrive('D', "/srv/c/inner", DriveType::CdRom);
    // D:'s folder lies inside C:'s and is the longer match. "/srv/c/innerfile" stays on C: because
    // the folder must match whole path components.
    EXPECT_EQ(FromHostPath("/srv/c/inner/f.txt"), "D:\\f.txt");
    EXPECT_EQ(FromHostPath("/srv/c/innerfile"), "C:\\innerfile");
    EXPECT_EQ(FromHostPath("/srv/c"), "C:\\");
    EXPECT_EQ(FromHostPath("/usr/bin"), "Z:\\usr\\bin");
    UnmapDrive('Z');
    // With Z: unmapped, a host path outside every mapped folder has no Windows name, and Z: paths
    // no longer convert.
    EXPECT_EQ(FromHostPath("/usr/bin"), "");
    EXPECT_EQ(ToHostPath("Z:\\usr"), "");
}

// Command-line paths follow the host's rules: relative to the working folder, and ".."
// climbs above it (a Windows path would stop at its drive's root).
TEST_F(DriveMapTest, RelativeHostPathsResolveAgainstTheWorkingFolder) {
    // The folder name carries the process id, and weakly_canonical resolves links in the temp path
    // so the expected strings can match the converted results.
    const std::filesystem::path top =
        std::filesystem::weakly_canonical(std::filesystem::temp_directory_path()) /
        ("tq-drivemap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(top / "sub");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(top / "sub");
    struct Case {
        std::string host;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"../x.reg", top / "x.reg"},
        {"x.reg", top / "sub" / "x.reg"},
        {"./a/../x.reg", top / "sub" / "x.reg"},
        {"..", top},
        {(top / "sub" / ".." / "y.reg").string(), top / "y.reg"},
    };
    for (const Case& c : cases) {
        // FromHostPath resolves the relative path against the working folder and puts it on Z:, so
        // converting back yields the absolute host path.
        const std::string windows = FromHostPath(c.host);
        EXPECT_TRUE(windows.starts_with("Z:\\")) << c.host << " -> " << windows;
        EXPECT_EQ(ToHostPath(windows), c.expected.string()) << c.host << " -> " << windows;
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(top);
}

TEST_F(DriveMapTest, DriveTypesAndLettersFollowTheMap) {
    // D: and E: share the root folder with different types; F:'s folder is missing, so F: is
    // absent from the letter list, which comes sorted as "DEZ".
    MapDrive('D', "/", DriveType::CdRom);
    MapDrive('E', "/", DriveType::Remote);
    MapDrive('F', "/no/such/folder/anywhere", DriveType::Fixed);
    EXPECT_EQ(DriveTypeOf("D:\\"), DriveType::CdRom);
    EXPECT_EQ(DriveTypeOf("e:"), DriveType::Remote);
    EXPECT_EQ(DriveTypeOf("F:\\"), DriveType::NoRootDir);    // its folder is missing
    EXPECT_EQ(DriveTypeOf("D:\\sub"), DriveType::NoRootDir); // not a root path
    EXPECT_EQ(LogicalDriveLetters(), "DEZ");
    VolumeInfo info;
    EXPECT_TRUE(GetVolumeInfo("D:\\", info));
    EXPECT_FALSE(info.fileSystem.empty());
    EXPECT_FALSE(GetVolumeInfo("F:\\", info));
    uint64_t total = 0, free = 0;
    ASSERT_TRUE(GetDiskSpace("E:\\", total, free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    // G: is unmapped, so it has no disk space to report.
    EXPECT_FALSE(GetDiskSpace("G:\\", total, free));
}

TEST_F(DriveMapTest, WindowsFolderCanBeMoved) {
    // The trailing backslash is dropped, and the environment variables, whatever their letter
    // case, follow the moved folder.
    SetWindowsFolder("D:\\WinNT\\");
    EXPECT_EQ(WindowsFolder(), "D:\\WinNT");
    EXPECT_EQ(ExpandEnvironment("%SystemRoot%\\system32"), "D:\\WinNT\\system32");
    EXPECT_EQ(ExpandEnvironment("%SYSTEMDRIVE%\\"), "D:\\");
}

#endif

} // namespace
} // namespace tq::platform
