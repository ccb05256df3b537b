// File functions against a real scratch folder under the system's temp folder (a real
// Windows path under Wine, a Z:\ path mapped to the host in the Linux build).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/DriveMap.h"
#include "platform/System.h"

namespace tq::platform {
namespace {

// Removes a tree without following links (what RemoveLink is for).
void RemoveTree(const std::string& folder) {
    // Returning true keeps the walk going. Reparse points are tested before folders, so a folder
    // link is removed as a link and never descended into.
    ListDirectory(folder, "*", [&](const DirEntry& e) {
        const std::string path = folder + "\\" + e.name;
        if (e.IsReparsePoint())
            RemoveLink(path);
        else if (e.IsDirectory())
            RemoveTree(path);
        else {
            // The read-only flag is cleared first, because RemoveFile refuses read-only files.
            SetReadOnly(path, false);
            RemoveFile(path);
        }
        return true;
    });
    // The folder itself goes last, once it is empty.
    RemoveEmptyDirectory(folder);
}

class FileFunctionsTest : public ::testing::Test {
protected:
    // The folder name is appended to the temp path as it stands, so the path must end in a
    // backslash. A random number and the tick count make the name unlikely to clash with another
    // run.
    void SetUp() override {
        const std::string temp = TempFolder();
        ASSERT_FALSE(temp.empty());
        ASSERT_EQ(temp.back(), '\\');
        std::random_device random;
        dir_ = temp + "tq_platform_" + std::to_string(random()) + std::to_string(TickCount());
        ASSERT_TRUE(MakeDirectory(dir_)) << dir_;
    }
    // Fails the test if cleanup leaves the scratch folder behind.
    void TearDown() override {
        RemoveTree(dir_);
        EXPECT_EQ(FileAttributesOf(dir_), kInvalidAttributes) << "scratch folder left behind";
    }
    // Names may hold subfolders such as "a\b"; they are joined with a backslash.
    std::string Path(std::string_view name) const { return dir_ + "\\" + std::string(name); }
    void Write(std::string_view name, std::string_view bytes = "x") {
        ASSERT_TRUE(WriteWholeFile(Path(name), bytes)) << name;
    }
    // std::map orders names by byte value, so names starting with capitals come before lowercase
    // ones in the listings.
    std::map<std::string, uint32_t> List(std::string_view mask) const {
        std::map<std::string, uint32_t> seen;
        EXPECT_TRUE(ListDirectory(dir_, mask, [&](const DirEntry& e) {
            seen[e.name] = e.attributes;
            return true;
        }));
        return seen;
    }

    std::string dir_;
};

TEST_F(FileFunctionsTest, WholeFilesRoundTripBinaryBytes) {
    // The bytes include NUL, CR LF and 0xFF, and 200000 further bytes make the read take more than
    // one buffer.
    std::string bytes("a\0b\r\n\xFF", 6);
    bytes += std::string(200000, 'z'); // more than one read buffer
    Write("data.bin", bytes);
    std::string back;
    ASSERT_TRUE(ReadWholeFile(Path("data.bin"), back));
    EXPECT_EQ(back, bytes);

    Write("data.bin", "short"); // rewriting cuts the old tail off
    ASSERT_TRUE(ReadWholeFile(Path("data.bin"), back));
    EXPECT_EQ(back, "short");

    Write("empty.txt", "");
    ASSERT_TRUE(ReadWholeFile(Path("empty.txt"), back));
    EXPECT_EQ(back, "");

    // Preset so that the failed reads below can be shown to leave the output unchanged.
    back = "unchanged";
    EXPECT_FALSE(ReadWholeFile(Path("missing.txt"), back));
    EXPECT_FALSE(ReadWholeFile(dir_, back)); // a folder is not a file
    EXPECT_EQ(back, "unchanged");
    EXPECT_FALSE(WriteWholeFile(Path("no\\such\\folder.txt"), "x"));
}

TEST_F(FileFunctionsTest, AttributesOfFilesAndFolders) {
    Write("file.txt", "12345");
    ASSERT_TRUE(MakeDirectory(Path("sub")));
    EXPECT_NE(FileAttributesOf(dir_) & kAttrDirectory, 0u);
    // A trailing backslash on a folder path is accepted.
    EXPECT_NE(FileAttributesOf(dir_ + "\\") & kAttrDirectory, 0u);
    const uint32_t file = FileAttributesOf(Path("file.txt"));
    ASSERT_NE(file, kInvalidAttributes);
    EXPECT_EQ(file & (kAttrDirectory | kAttrReadOnly | kAttrReparsePoint), 0u);
    EXPECT_EQ(FileAttributesOf(Path("missing")), kInvalidAttributes);
    // A path that continues below a file does not exist.
    EXPECT_EQ(FileAttributesOf(Path("file.txt\\below")), kInvalidAttributes);

    ASSERT_TRUE(SetReadOnly(Path("file.txt"), true));
    EXPECT_NE(FileAttributesOf(Path("file.txt")) & kAttrReadOnly, 0u);
    EXPECT_FALSE(RemoveFile(Path("file.txt"))); // read-only files stay, as on Windows
    EXPECT_NE(FileAttributesOf(Path("file.txt")), kInvalidAttributes);
    ASSERT_TRUE(SetReadOnly(Path("file.txt"), false));
    EXPECT_EQ(FileAttributesOf(Path("file.txt")) & kAttrReadOnly, 0u);
    EXPECT_TRUE(RemoveFile(Path("file.txt")));
    EXPECT_EQ(FileAttributesOf(Path("file.txt")), kInvalidAttributes);
    // Once the file is gone, both removing it and setting its flag fail.
    EXPECT_FALSE(RemoveFile(Path("file.txt")));
    EXPECT_FALSE(SetReadOnly(Path("file.txt"), true));
}

TEST_F(FileFunctionsTest, FoldersAreMadeAndRemovedOneLevelAtATime) {
    EXPECT_FALSE(MakeDirectory(Path("a\\b"))); // one level only
    ASSERT_TRUE(MakeDirectory(Path("a")));
    EXPECT_FALSE(MakeDirectory(Path("a"))); // exists already
    ASSERT_TRUE(MakeDirectory(Path("a\\b")));
    Write("a\\b\\f.txt");
    EXPECT_FALSE(RemoveEmptyDirectory(Path("a\\b"))); // not empty
    EXPECT_FALSE(RemoveFile(Path("a\\b")));           // a folder is not a file
    EXPECT_NE(FileAttributesOf(Path("a\\b\\f.txt")), kInvalidAttributes);
    ASSERT_TRUE(RemoveFile(Path("a\\b\\f.txt")));
    EXPECT_TRUE(RemoveEmptyDirectory(Path("a\\b")));
    EXPECT_TRUE(RemoveEmptyDirectory(Path("a")));
    // A second removal fails because the folder is already gone.
    EXPECT_FALSE(RemoveEmptyDirectory(Path("a")));
}

TEST_F(FileFunctionsTest, RenameReplacesAnExistingTarget) {
    Write("old.txt", "new content");
    Write("target.txt", "old content");
    ASSERT_TRUE(RenameFile(Path("old.txt"), Path("target.txt")));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(Path("target.txt"), back));
    EXPECT_EQ(back, "new content");
    EXPECT_EQ(FileAttributesOf(Path("old.txt")), kInvalidAttributes);
    // The source was moved away by the rename, so a second rename of it fails.
    EXPECT_FALSE(RenameFile(Path("old.txt"), Path("other.txt")));
}

TEST_F(FileFunctionsTest, ListingAppliesTheMaskIgnoringCase) {
    for (const char* name : {"Setup.EXE", "readme", "notes.txt", "page.html", "Page.htm"})
        Write(name);
    ASSERT_TRUE(MakeDirectory(Path("Sub.dir")));

    using Names = std::vector<std::string>;
    auto names = [&](std::string_view mask) {
        Names out;
        for (const auto& [name, attr] : List(mask))
            out.push_back(name);
        return out;
    };
    // Capital letters sort first: "Page.htm", "Setup.EXE" and "Sub.dir" come before "notes.txt".
    EXPECT_EQ(names("*"),
              (Names{"Page.htm", "Setup.EXE", "Sub.dir", "notes.txt", "page.html", "readme"}));
    EXPECT_EQ(names("*.exe"), Names{"Setup.EXE"});
    EXPECT_EQ(names("*.HTM"), Names{"Page.htm"}); // no short-name match of page.html
    // "readme.*" also matches a name with no extension.
    EXPECT_EQ(names("readme.*"), Names{"readme"});
    // Each '?' matches exactly one character: "notes" has five.
    EXPECT_EQ(names("?????.txt"), Names{"notes.txt"});
    EXPECT_EQ(names("????.*"), (Names{"Page.htm", "page.html"}));
    EXPECT_TRUE(names("*.none").empty());

    const auto all = List("*");
    EXPECT_NE(all.at("Sub.dir") & kAttrDirectory, 0u);
    EXPECT_EQ(all.at("notes.txt") & kAttrDirectory, 0u);

    // Sizes come with the entries; visit can stop the walk.
    Write("sized.bin", std::string(1234, 'x'));
    uint64_t size = 0;
    int visited = 0;
    // The mask "SIZED.BIN" finds "sized.bin", because matching ignores case.
    ASSERT_TRUE(ListDirectory(dir_, "SIZED.BIN", [&](const DirEntry& e) {
        size = e.size;
        return true;
    }));
    EXPECT_EQ(size, 1234u);
    // The callback returns false on the second entry; the walk stops there and still reports
    // success. A trailing backslash on the folder is accepted.
    ASSERT_TRUE(ListDirectory(dir_ + "\\", "*", [&](const DirEntry&) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2);

    // A missing folder and a plain file both make the listing fail.
    EXPECT_FALSE(ListDirectory(Path("missing"), "*", [](const DirEntry&) { return true; }));
    EXPECT_FALSE(ListDirectory(Path("notes.txt"), "*", [](const DirEntry&) { return true; }));
}

TEST_F(FileFunctionsTest, RemoveLinkLeavesPlainFilesAndFoldersAlone) {
    Write("plain.txt");
    ASSERT_TRUE(MakeDirectory(Path("folder")));
    EXPECT_FALSE(RemoveLink(Path("plain.txt")));
    EXPECT_FALSE(RemoveLink(Path("folder")));
    EXPECT_FALSE(RemoveLink(Path("missing")));
    // "*" is taken as a name here, not as a pattern, and nothing by that name exists.
    EXPECT_FALSE(RemoveLink(Path("*")));
    EXPECT_NE(FileAttributesOf(Path("plain.txt")), kInvalidAttributes);
    EXPECT_NE(FileAttributesOf(Path("folder")), kInvalidAttributes);
}

#ifndef _WIN32
// Wine cannot make links (its CreateSymbolicLinkW reports success and creates nothing),
// so links are tested in the Linux build only.
TEST_F(FileFunctionsTest, LinksAreReportedAndRemovedWithoutTheirTargets) {
    ASSERT_TRUE(MakeDirectory(Path("target")));
    Write("target\\keep.txt", "precious");
    Write("file.txt", "precious too");
    const std::string host = ToHostPath(dir_);
    // Links are made with symlink on the host paths: one to a folder, one to a file and one to a
    // target that does not exist.
    ASSERT_EQ(symlink((host + "/target").c_str(), (host + "/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((host + "/file.txt").c_str(), (host + "/filelink").c_str()), 0);
    ASSERT_EQ(symlink((host + "/gone").c_str(), (host + "/dangling").c_str()), 0);

    const auto all = List("*");
    // A folder link reports both the reparse-point and directory bits, a file link only the
    // reparse point, and a dangling link still the reparse point.
    EXPECT_EQ(all.at("dirlink") & (kAttrReparsePoint | kAttrDirectory),
              kAttrReparsePoint | kAttrDirectory);
    EXPECT_EQ(all.at("filelink") & (kAttrReparsePoint | kAttrDirectory), kAttrReparsePoint);
    EXPECT_EQ(all.at("dangling") & kAttrReparsePoint, kAttrReparsePoint);
    // Reading one entry's attributes gives the same value as the listing, reparse bit included.
    EXPECT_EQ(FileAttributesOf(Path("dirlink")), all.at("dirlink"));

    // A folder link is not removed as an empty folder, whatever it leads to.
    EXPECT_FALSE(RemoveEmptyDirectory(Path("dirlink")));
    for (const char* link : {"dirlink", "filelink", "dangling"}) {
        EXPECT_TRUE(RemoveLink(Path(link))) << link;
        EXPECT_EQ(FileAttributesOf(Path(link)), kInvalidAttributes) << link;
    }
    std::string back;
    // After the links are gone, both targets keep their contents.
    EXPECT_TRUE(ReadWholeFile(Path("target\\keep.txt"), back));
    EXPECT_EQ(back, "precious");
    EXPECT_TRUE(ReadWholeFile(Path("file.txt"), back));
    EXPECT_EQ(back, "precious too");
}

TEST_F(FileFunctionsTest, DotFilesAreHidden) {
    Write(".hidden");
    Write("shown");
    EXPECT_NE(FileAttributesOf(Path(".hidden")) & kAttrHidden, 0u);
    EXPECT_EQ(FileAttributesOf(Path("shown")) & kAttrHidden, 0u);
}
#endif

TEST(SystemFolders, AreAbsoluteWindowsPathsThatExist) {
    // Each folder must look like "X:\...\": a drive letter, a colon and a trailing backslash.
    for (const std::string& folder : {TempFolder(), ExecutableFolder()}) {
        ASSERT_GE(folder.size(), 3u) << folder;
        EXPECT_EQ(folder[1], ':') << folder;
        EXPECT_EQ(folder.back(), '\\') << folder;
        const uint32_t attr = FileAttributesOf(folder);
        EXPECT_NE(attr, kInvalidAttributes) << folder;
        EXPECT_NE(attr & kAttrDirectory, 0u) << folder;
    }
    const std::string windows = WindowsFolder();
    EXPECT_EQ(windows.substr(1, 2), ":\\");
    // The Windows folder, unlike the two folders above, has no trailing backslash.
    EXPECT_NE(windows.back(), '\\');
    // The temp folder's drive is a fixed disk with a volume and free space.
    const std::string root = TempFolder().substr(0, 3);
    EXPECT_EQ(DriveTypeOf(root), DriveType::Fixed);
    EXPECT_NE(LogicalDriveLetters().find(root[0]), std::string::npos);
    VolumeInfo volume;
    EXPECT_TRUE(GetVolumeInfo(root, volume));
    uint64_t total = 0, free = 0;
    ASSERT_TRUE(GetDiskSpace(root, total, free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
}

} // namespace
} // namespace tq::platform
