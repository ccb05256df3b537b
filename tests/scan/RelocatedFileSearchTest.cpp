#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/FileFunctions.h"
#include "files/FileSystemCache.h"
#include "support/TempFolder.h"
#include "files/FolderFileIndex.h"
#include "files/RelocatedFileSearch.h"
#include "files/TextFunctions.h"
#include "fixtures/filecache/DriveMapGuard.h"
#include "scan/FilenameExtractor.h"
#include "scan/PathCandidates.h"

namespace tq {
namespace {

using Paths = std::vector<std::string>;

const TRelocationParser kParser{
    [](std::string_view data) { return CutToFirstPath(data, false); },
    [](std::string_view data) { return ExtractFileReference(data); },
};

Paths Candidates(std::string_view data, const TFileSystemCache* cache, const Paths* folders,
                 std::string_view drives) {
    return FindRelocationCandidates(data, cache, folders, drives, kParser);
}

std::string Doubled(std::string path) {
    std::string out;
    for (char c : path) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out;
}

TEST(RelocatedFileSearchTest, OtherDrivesAndTheCacheKeepTheArguments) {
    test::TempFolder c, d;
    test::DriveMapGuard drives;
    if (!(drives.Map('C', c) & drives.Map('D', d)))
        GTEST_SKIP() << "drive letters cannot be mapped to test folders in this build";
    d.Folder("Old");
    d.File("Old\\tool.exe");
    TFileSystemCache cache;
    cache.AddPath("c:\\new\\tool.exe"); // no longer there: the cache is believed anyway

    EXPECT_EQ(Candidates("C:\\Old\\tool.exe /s", &cache, nullptr, "cd"),
              (Paths{"c:\\new\\tool.exe /s", "d:\\Old\\tool.exe /s"}));
    EXPECT_EQ(FindRelocatedFile("C:\\Old\\tool.exe /s", &cache, nullptr, "cd", kParser),
              "c:\\new\\tool.exe /s");
    // Quotes and arguments around the path stay as they were.
    EXPECT_EQ(FindRelocatedFile("\"C:\\Old\\tool.exe\" -run", nullptr, nullptr, "cd", kParser),
              "\"d:\\Old\\tool.exe\" -run");

    // A folder that is gone (no dot in it) is searched as a folder; the trailing backslash
    // follows the data's own.
    d.Folder("Old\\Vendor");
    d.Folder("Old\\Vendor\\App");
    EXPECT_EQ(FindRelocatedFile("C:\\Old\\Vendor\\App", nullptr, nullptr, "cd", kParser),
              "d:\\Old\\Vendor\\App");
    EXPECT_EQ(FindRelocatedFile("C:\\Old\\Vendor\\App\\", nullptr, nullptr, "cd", kParser),
              "d:\\Old\\Vendor\\App\\");
}

TEST(RelocatedFileSearchTest, GenericNamesAreNeverRelocated) {
    test::TempFolder found;
    TFileSystemCache cache;
    const char* names[] = {"Setup.exe",   "install.exe", "HELP.EXE",  "Uninst.exe",
                           "autorun.inf", "net.exe",     "Instal.dll"};
    for (const char* name : names)
        cache.AddPath(found.File(name));
    found.File("Tool.exe");
    cache.AddPath(found / "Tool.exe");
    Paths folders{found.Path()};

    for (const char* name : names) {
        std::string data = std::string("C:\\Gone\\") + name + " /q";
        EXPECT_TRUE(Candidates(data, &cache, &folders, "").empty()) << data;
    }
    // The same search finds an ordinary name.
    EXPECT_EQ(FindRelocatedFile("C:\\Gone\\Tool.exe /q", &cache, &folders, "", kParser),
              found / "Tool.exe /q");
}

TEST(RelocatedFileSearchTest, DoubledBackslashesWinWhenTheCollapsedPathExists) {
    test::TempFolder dir;
    std::string notepad = dir.File("notepad.exe");
    dir.Folder("Tools");
    TFileSystemCache cache;
    cache.AddPath("c:\\elsewhere\\notepad.exe");

    EXPECT_EQ(Candidates(Doubled(notepad), &cache, nullptr, ""), (Paths{notepad}));
    std::string folder = dir / "Tools";
    EXPECT_EQ(Candidates(Doubled(folder), nullptr, nullptr, ""), (Paths{folder}));
    // Nothing at the collapsed path: the ordinary search goes on (and finds nothing here).
    EXPECT_TRUE(Candidates(Doubled(dir / "missing.exe"), nullptr, nullptr, "").empty());
}

TEST(RelocatedFileSearchTest, UserFolderTreesFindFilesAndFolders) {
    test::TempFolder desk;
    desk.Folder("Vendor");
    desk.Folder("Vendor\\App");
    std::string tool = desk.File("Vendor\\App\\tool.exe");
    desk.Folder("Other");
    // The folder list as ListUserFolderTree builds it, with trailing backslashes.
    Paths tree = ListSubfolders(desk.Path(), true, true);
    ASSERT_EQ(tree.size(), 3u);

    EXPECT_EQ(FindRelocatedFile("C:\\Gone\\tool.exe", nullptr, &tree, "", kParser), tool);
    EXPECT_EQ(FindRelocatedFile("C:\\Old\\Vendor\\App", nullptr, &tree, "", kParser),
              desk / "Vendor\\App");
    EXPECT_EQ(FindRelocatedFile("C:\\Program Files\\Vendor\\App\\", nullptr, &tree, "", kParser),
              desk / "Vendor\\App\\");
    // Only the vendor folder is listed: its sibling tree is still found through its name.
    Paths vendorOnly{desk / "Vendor\\"};
    EXPECT_EQ(FindFolderMatches("\\Vendor\\App\\", &vendorOnly), (Paths{desk / "Vendor\\App\\"}));
    EXPECT_TRUE(FindFolderMatches("\\Vendor\\Missing\\", &tree).empty());
    EXPECT_TRUE(FindFolderMatches("\\Vendor\\App\\", nullptr).empty());
}

// The user folder trees of a Wine prefix on C:. A dead folder reference is matched only by
// a listed folder that ends in its relative path, never by cutting a deeper folder where
// the relative path ends inside it.
TEST(RelocatedFileSearchTest, DeadFoldersAreMatchedOnlyByFoldersEndingInTheirPath) {
    test::TempFolder c;
    test::DriveMapGuard drives;
    if (!drives.Map('C', c))
        GTEST_SKIP() << "drive letters cannot be mapped to test folders in this build";
    for (const char* folder : {"windows", R"(windows\system32)", R"(windows\system32\drivers)",
                               R"(windows\Fonts)", "users", R"(users\me)", R"(users\me\Desktop)",
                               R"(users\me\Desktop\Notes)", R"(users\me\Documents)",
                               R"(users\me\Documents\Vendor)", R"(users\me\Documents\Vendor\App)"})
        c.Folder(folder);
    Paths tree;
    for (const char* base : {R"(C:\users\me\Desktop)", R"(C:\windows)", R"(C:\users\me\Documents)"})
        for (std::string& folder : ListSubfolders(base, true, true))
            tree.push_back(std::move(folder));

    const struct {
        const char* data;
        const char* relocated; // empty: nothing proposed, Fix removes the value
    } cases[] = {
        {R"(C:\OldOS\Windows)", ""},
        {R"(C:\OldOS\Windows\)", ""},
        {R"(C:\Old\users\me\Desktop)", ""},
        {R"(C:\Old\me\Documents)", ""},
        {R"(C:\OldOS\windows\system32)", R"(C:\windows\system32)"},
        {R"(C:\Program Files\Vendor\App)", R"(C:\users\me\Documents\Vendor\App)"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(FindRelocatedFile(row.data, nullptr, &tree, "", kParser), row.relocated)
            << row.data;
}

TEST(RelocatedFileSearchTest, FindFileInFoldersListsEachPathOnce) {
    test::TempFolder dir;
    dir.Folder("A");
    dir.Folder("B");
    std::string a = dir.File("A\\x.dll");
    std::string b = dir.File("B\\x.dll");
    dir.Folder("C");
    // With and without a trailing backslash, and the same folder twice in other case.
    Paths folders{dir / "A", dir / "B\\", dir / "C\\", AsciiUpperCase(dir / "A\\")};
    Paths found = FindFileInFolders("x.dll", &folders);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1], b);
    EXPECT_TRUE(FindFileInFolders("x.dll", nullptr).empty());

    // The index of the same folders gives the same answers: files only (B\C is a folder),
    // the name as asked for, nothing for names that are not there.
    dir.Folder("B\\C");
    const TFolderFileIndex index(folders);
    for (const char* name : {"x.dll", "X.DLL", "C", "y.dll", ""})
        EXPECT_EQ(index.Find(name), FindFileInFolders(name, &folders)) << name;
    // The relocation search takes the index for its look-ups in the folders.
    EXPECT_EQ(FindRelocatedFile("C:\\Gone\\x.dll", nullptr, &folders, "", kParser, &index), a);
}

TEST(RelocatedFileSearchTest, NoPlacesToLookGivesNothing) {
    TFileSystemCache empty;
    EXPECT_EQ(FindRelocatedFile("C:\\Old\\tool.exe /s", nullptr, nullptr, "", kParser), "");
    EXPECT_EQ(FindRelocatedFile("C:\\Old\\tool.exe /s", &empty, nullptr, "", kParser), "");
    // Data that is no path at all.
    EXPECT_EQ(FindRelocatedFile("just some words", nullptr, nullptr, "cdz", kParser), "");
    EXPECT_EQ(FindRelocatedFile("", nullptr, nullptr, "cdz", kParser), "");
}

} // namespace
} // namespace tq
