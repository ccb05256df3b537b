/*
 * Checks the file helpers against a real temporary tree that is built fresh for each test. The
 * tests cover flat and recursive listings of files and folders, partial reads, sizes looked up by
 * wildcard, creating and deleting files, clearing attributes, making folder chains and removing
 * whole trees. Paths use backslashes and the root path ends in one, so `root / name` gives a full
 * path. Calls into the standard filesystem library get those paths through HostPathOf. Drive maps
 * and read-only flags are changed through the platform layer and set back within the test that
 * changes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "platform/DriveMap.h"

namespace tq {
namespace {

using Names = std::vector<std::string>;

// Takes the vector by value, so sorting leaves the caller's list alone; it is used wherever the
// function's own order is not part of what is checked.
Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// A path counts as existing when the platform reports any attributes for it other than the invalid
// marker, so files and folders both pass.
bool Exists(const std::string& path) {
    return platform::FileAttributesOf(path) != platform::kInvalidAttributes;
}

// A small tree: a.txt, Sub\b.txt, Sub\Deep\c.txt and the empty folder Empty.
class FileTree : public ::testing::Test {
protected:
    // Each folder is made before the files inside it; c.txt gets 5000 bytes so that reads can be
    // cut short or run past its end.
    void SetUp() override {
        root.File("a.txt", "aaaa");
        root.Folder("Sub");
        root.File("Sub\\b.txt", "b");
        root.Folder("Sub\\Deep");
        root.File("Sub\\Deep\\c.txt", std::string(5000, 'c'));
        root.Folder("Empty");
    }
    test::TempFolder root;
};

TEST_F(FileTree, FindFiles) {
    // The second argument turns recursion on and the third asks for full paths instead of bare
    // names; the flat call sees only a.txt and never a folder.
    EXPECT_EQ(FindFiles(root.Path(), false, false), Names{"a.txt"});
    EXPECT_EQ(Sorted(FindFiles(root.Path(), true, false)), (Names{"a.txt", "b.txt", "c.txt"}));
    // Without the trailing backslash the same paths come back.
    const Names full = Sorted(FindFiles(root.Path().substr(0, root.Path().size() - 1), true, true));
    // In sorted order Sub\Deep\c.txt comes before Sub\b.txt because 'D' sorts before 'b' by byte,
    // and both come before a.txt because 'S' sorts before 'a'.
    EXPECT_EQ(full, (Names{root / "Sub\\Deep\\c.txt", root / "Sub\\b.txt", root / "a.txt"}));
    // A missing folder and an empty path both give an empty list rather than an error.
    EXPECT_TRUE(FindFiles(root / "missing", true, true).empty());
    EXPECT_TRUE(FindFiles("", true, true).empty());
}

TEST_F(FileTree, FindFilesPutsSubfolderFilesWhereTheFolderWasMet) {
    const Names full = FindFiles(root.Path(), true, true);
    // Gives the index of a path in the unsorted result, or full.size() when it is absent, so a
    // missing entry makes the check below fail.
    auto at = [&](const std::string& p) {
        return std::find(full.begin(), full.end(), p) - full.begin();
    };
    // c.txt (in Sub\Deep) directly follows or precedes b.txt (in Sub), never a.txt between.
    EXPECT_EQ(std::abs(at(root / "Sub\\b.txt") - at(root / "Sub\\Deep\\c.txt")), 1);
}

TEST_F(FileTree, ListSubfolders) {
    // The flat listing gives bare folder names in no fixed order, hence the sort.
    EXPECT_EQ(Sorted(ListSubfolders(root.Path(), false, false)), (Names{"Empty", "Sub"}));
    const Names all = ListSubfolders(root.Path(), true, true);
    // Folder entries given as full paths end in a backslash, unlike file entries.
    EXPECT_EQ(Sorted(all), (Names{root / "Empty\\", root / "Sub\\", root / "Sub\\Deep\\"}));
    // Each subfolder's own list follows its entry.
    auto sub = std::find(all.begin(), all.end(), root / "Sub\\");
    // These asserts guard the dereference of sub + 1 below.
    ASSERT_NE(sub, all.end());
    ASSERT_NE(sub + 1, all.end());
    EXPECT_EQ(*(sub + 1), root / "Sub\\Deep\\");
    // Bare names that repeat ignoring case are listed once.
    root.Folder("Empty\\deep");
    const Names bare = Sorted(ListSubfolders(root.Path(), true, false));
    ASSERT_EQ(bare.size(), 3u); // "Deep" or "deep", whichever was met first
    // After sorting, "Deep" would come first (before "Empty") and "deep" would come last (after
    // "Sub"), so either position shows which spelling was kept.
    EXPECT_TRUE(bare[0] == "Deep" || bare[2] == "deep");
    EXPECT_EQ(Sorted(ListFolderNames(root.Path())), (Names{"Empty", "Sub"}));
    EXPECT_TRUE(ListSubfolders(root / "missing", true, true).empty());
    // A walk told to stop (a window closing while it reads) ends at once.
    std::atomic<bool> stop{true};
    EXPECT_TRUE(ListSubfolders(root.Path(), true, true, &stop).empty());
    EXPECT_TRUE(ListFolderNames(root / "missing").empty());
}

TEST_F(FileTree, ReadFileTextAndSize) {
    const std::string c = root / "Sub\\Deep\\c.txt";
    // A positive count caps the bytes read, -1 reads the whole file, 0 reads nothing and a count
    // past the end gives all 5000 bytes.
    EXPECT_EQ(ReadFileText(c, 10), std::string(10, 'c'));
    EXPECT_EQ(ReadFileText(c, -1).size(), 5000u);
    EXPECT_EQ(ReadFileText(c, 0), "");
    EXPECT_EQ(ReadFileText(c, 9000).size(), 5000u);
    EXPECT_EQ(ReadFileText(root / "missing.txt", -1), "");
    // The embedded NUL survives, so the result is measured by length and not as a C string.
    EXPECT_EQ(ReadFileText(root.File("with-nul.bin", std::string("a\0b", 3)), -1),
              std::string("a\0b", 3));

    EXPECT_EQ(FileSizeOf(c), 5000);
    // The size lookup takes a wildcard pattern; a.* matches only a.txt, which is 4 bytes.
    EXPECT_EQ(FileSizeOf(root / "a.*"), 4);
    EXPECT_EQ(FileSizeOf(root / "missing.txt"), -1);
    EXPECT_EQ(FileSizeOf(root / "*.none"), -1);
    // An existing empty file gives 0, unlike the -1 for a missing file or a pattern that matches
    // nothing.
    EXPECT_EQ(FileSizeOf(root.File("zero.dat")), 0);
}

TEST_F(FileTree, CreateDeleteAndAttributes) {
    const std::string a = root / "a.txt";
    // The existing 4-byte file is cut to 0 bytes.
    EXPECT_TRUE(CreateEmptyFile(a)); // replaces the existing file
    EXPECT_EQ(FileSizeOf(a), 0);
    EXPECT_FALSE(CreateEmptyFile("C:\\a\\\\b.txt")); // an unusable path is tried and fails

    // SafeDeleteFile refuses folders and missing files alike.
    EXPECT_FALSE(SafeDeleteFile(root / "Sub")); // not a file
    EXPECT_FALSE(SafeDeleteFile(root / "missing.txt"));
    EXPECT_TRUE(SafeDeleteFile(a));
    EXPECT_FALSE(Exists(a));

    const std::string b = root / "Sub\\b.txt";
    // This is an assert because the refusal to delete checked next only means something when the
    // flag is really set.
    ASSERT_TRUE(platform::SetReadOnly(b, true));
    EXPECT_FALSE(SafeDeleteFile(b)); // read-only files stay
    ClearFileAttribute(b, platform::kAttrReadOnly);
    EXPECT_EQ(platform::FileAttributesOf(b) & platform::kAttrReadOnly, 0u);
    // Clearing a flag that is not set must not act as a toggle.
    ClearFileAttribute(b, platform::kAttrReadOnly); // not set: nothing flips back
    EXPECT_EQ(platform::FileAttributesOf(b) & platform::kAttrReadOnly, 0u);
    // This only checks that a missing path is tolerated.
    ClearFileAttribute(root / "missing", platform::kAttrReadOnly);
    EXPECT_TRUE(SafeDeleteFile(b));
}

TEST_F(FileTree, ForceFolders) {
    const std::string deep = root / "x\\y\\z";
    ForceFolders(deep);
    EXPECT_TRUE(SafeDirectoryExists(deep));
    ForceFolders(root / "p\\q\\"); // a trailing backslash is fine
    EXPECT_TRUE(SafeDirectoryExists(root / "p\\q"));
    const size_t before = ListFolderNames(root.Path()).size();
    // Each name holds a character that a folder name cannot contain, or a forward slash; nothing
    // may be created for any of them, so the root's folder count must not change.
    for (const char* bad : {"r*", "r?", "r\"", "r<", "r|", "r/s"}) {
        ForceFolders(root / bad);
        EXPECT_EQ(ListFolderNames(root.Path()).size(), before) << bad;
    }
    ForceFolders("");
    ForceFolders("relative\\folder");
    // A relative path creates nothing, which is checked in the current working folder.
    EXPECT_FALSE(Exists("relative"));
}

TEST_F(FileTree, ForceFoldersOnlyOnFixedDrives) {
    // Maps R: onto the temporary root as a removable drive; `mapped` records whether the mapping
    // took effect and is checked only after the reset, so a skip never leaves the map in place.
    platform::MapDrive('R', platform::ToHostPath(root.Path()), platform::DriveType::Removable);
    const bool mapped = platform::DriveTypeOf("R:\\") == platform::DriveType::Removable;
    ForceFolders("R:\\made\\here");
    platform::ResetDriveMap();
    if (!mapped) GTEST_SKIP() << "no drive map";
    // Folders are made only on fixed drives, so nothing may appear under the root.
    EXPECT_FALSE(Exists(root / "made"));
}

TEST_F(FileTree, DeleteFolderTree) {
    root.File("Sub\\Deep\\hidden.dat", "h");
    DeleteFolderTree(root / "Sub");
    EXPECT_FALSE(Exists(root / "Sub"));
    EXPECT_TRUE(Exists(root / "a.txt"));
    DeleteFolderTree(root / "missing");
    DeleteFolderTree("");
    // A trailing backslash on the folder is accepted.
    DeleteFolderTree(root / "Empty\\");
    EXPECT_FALSE(Exists(root / "Empty"));
}

TEST_F(FileTree, DeleteFolderTreeKeepsReadOnlyFileAndItsFolders) {
    const std::string kept = root / "Sub\\Deep\\c.txt";
    ASSERT_TRUE(platform::SetReadOnly(kept, true));
    root.Folder("Sub\\Other");
    // The read-only file cannot go, so Sub and Sub\Deep stay around it, while b.txt and the empty
    // Other folder are still removed.
    DeleteFolderTree(root / "Sub");
    EXPECT_TRUE(Exists(kept));
    EXPECT_FALSE(Exists(root / "Sub\\b.txt"));
    EXPECT_FALSE(Exists(root / "Sub\\Other"));
    // Clears the flag again before the fixture's folder goes away.
    platform::SetReadOnly(kept, false);
}

TEST_F(FileTree, DeleteFolderTreeRemovesLinksNotTheirTargets) {
    // The link targets live in a separate folder, so their survival can be checked after the root
    // is deleted.
    test::TempFolder outside;
    const std::string precious = outside.File("precious.txt", "keep me");
    outside.Folder("Inner");
    outside.File("Inner\\more.txt", "keep me too");
    std::error_code error;
    std::filesystem::create_directory_symlink(test::HostPathOf(outside.Path()),
                                              test::HostPathOf(root / "Sub\\link"), error);
    if (error) GTEST_SKIP() << "cannot create a folder link here: " << error.message();
    std::filesystem::create_directory_symlink(test::HostPathOf(outside / "Inner"),
                                              test::HostPathOf(root / "toplink"), error);
    std::filesystem::create_symlink(test::HostPathOf(precious),
                                    test::HostPathOf(root / "Sub\\filelink.txt"), error);

    // Listings do not enter links either.
    const Names files = FindFiles(root.Path(), true, true);
    // A walk that entered the folder link would list precious.txt under Sub\link.
    EXPECT_EQ(std::count(files.begin(), files.end(), root / "Sub\\link\\precious.txt"), 0);

    // Removes the whole root, including both folder links and the file link inside it.
    DeleteFolderTree(root.Path());
    EXPECT_FALSE(Exists(root.Path()));
    EXPECT_TRUE(Exists(precious));
    EXPECT_TRUE(Exists(outside / "Inner\\more.txt"));

    // A link given as the folder itself is removed as a link.
    test::TempFolder second;
    std::filesystem::create_directory_symlink(test::HostPathOf(outside / "Inner"),
                                              test::HostPathOf(second / "direct"), error);
    ASSERT_FALSE(error);
    DeleteFolderTree(second / "direct");
    EXPECT_FALSE(Exists(second / "direct"));
    EXPECT_TRUE(Exists(outside / "Inner\\more.txt"));
}

TEST(FindProgramForExtension, NeverCreatesProbeFiles) {
    // An empty extension gives an empty program name.
    EXPECT_EQ(FindProgramForExtension(""), "");
    // Whatever the association, no "temp.<ext>" file appears in a drive root.
    for (const char* ext : {"tqprobe", ".tqprobe"}) {
        const std::string program = FindProgramForExtension(ext);
        EXPECT_EQ(program, "") << ext; // nothing is associated with this extension
        EXPECT_FALSE(Exists("C:\\temp.tqprobe"));
        EXPECT_FALSE(Exists("Z:\\temp.tqprobe"));
    }
}

} // namespace
} // namespace tq
