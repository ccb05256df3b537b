// Value lists of the installer-folders section: the name rules on their own, and whole
// keys over a memory registry whose paths lie in a real temporary folder (a usable drive).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SectionFixture.h"
#include "platform/DriveMap.h"
#include "platform/System.h"
#include "scan/sections/InstallerFolders.h"

namespace tq {
namespace {

TEST(SimilarNamesTest, NumberedSeriesAndNearMisses) {
    struct TCase {
        const char* A;
        const char* B;
        bool Similar;
    };
    const TCase cases[] = {
        {"Item1", "Item2", true},      // four equal positions
        {"MRU1", "MRU2", false},       // only three
        {"Folder1", "Folder10", true}, // lengths may differ by up to two
        {"Folder1", "Folder100", true},
        {"Folder1", "Folder1000", false},
        {"a", "b", true}, // one character each
        {"", "", false},
        {"xxFolder1", "yyFolder1", false}, // the first two positions differ
        {"FolderA1", "folderA2", true},    // the equal part is compared ignoring case
        {"AxBCDE1", "AyBCDE2", false},     // a difference inside the equal part
        {"PathOne1", "PathTwo2", false},   // more than three different positions
        {"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTV", false}, // longer than 20
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SimilarNames(c.A, c.B), c.Similar) << c.A << " ~ " << c.B;
    }
}

TEST(KeepSimilarNamesTest, KeepsOneGroupOfFiveOrMore) {
    struct TCase {
        std::vector<std::string> Names;
        std::vector<std::string> Kept;
    };
    const std::vector<TCase> cases = {
        {{"Folder3", "Other", "Folder1", "Folder2", "Folder5", "Folder4", "Zeta"},
         {"Folder1", "Folder2", "Folder3", "Folder4", "Folder5"}},
        {{"Folder1", "Folder2", "Folder3", "Folder4"}, {}},
        {{"MRU1", "MRU2", "MRU3", "MRU4", "MRU5", "MRU6", "MRU7", "MRU8", "MRU9"}, {}},
        {{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}, {}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> names = c.Names;
        KeepSimilarNames(names);
        EXPECT_EQ(names, c.Kept) << c.Names.front();
    }
}

TEST(ExecutableShareTest, RoundedShareOfProgramFiles) {
    EXPECT_EQ(ExecutableShare({}), 0);
    EXPECT_EQ(ExecutableShare({"C:\\A\\a.exe", "C:\\A\\b.txt"}), 50);
    EXPECT_EQ(ExecutableShare({"C:\\A\\a.EXE", "C:\\A\\b.drv", "C:\\A\\c.txt"}), 67);
    // 100 x 1 / 8 = 12.5 goes to the even neighbour.
    EXPECT_EQ(ExecutableShare({"C:\\a.dll", "x", "x", "x", "x", "x", "x", "x"}), 12);
    EXPECT_EQ(ExecutableShare({"C:\\a.vxd", "C:\\b.dll", "x", "x", "x", "x", "x", "x"}), 25);
}

class InstallerFoldersTest : public test::SectionTest {
protected:
    // Six Folder values below HKEY_CURRENT_USER\Software\Acme\Paths, data as given.
    void LoadList(const std::vector<std::string>& data, const std::string& key = "Acme\\Paths") {
        std::string text = "[HKEY_CURRENT_USER\\Software\\" + key + "]\n";
        for (size_t i = 0; i < data.size(); ++i)
            text +=
                "\"Folder" + std::to_string(i + 1) + "\"=\"" + test::RegEscaped(data[i]) + "\"\n";
        Load(text);
    }
    std::vector<std::string> Entries(const test::TScanRecord& record) {
        std::vector<std::string> entries;
        for (const TNewItem& item : record.Items)
            if (item.Key.rfind("HKEY_CURRENT_USER\\", 0) == 0)
                entries.push_back(item.Entry + "=" + item.Data);
        return entries;
    }
};

TEST_F(InstallerFoldersTest, ASeriesOfFolderPathsIsReportedValueByValue) {
    std::vector<std::string> data;
    for (int i = 1; i <= 6; ++i)
        data.push_back(folder_ / ("Project" + std::to_string(i)));
    LoadList(data);
    test::TScanRecord record = Run(15);
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i)
        expected.push_back("Folder" + std::to_string(i) + "=" + data[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(Entries(record), expected);
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Key, "HKEY_CURRENT_USER\\Software\\Acme\\Paths");
    EXPECT_EQ(record.Items.front().Problem, Texts().InstallerFolderProblem);
}

TEST_F(InstallerFoldersTest, ListsThatDoNotQualify) {
    const std::string p = folder_.Path();
    for (const char* live : {"Live1", "Live2", "Live3", "Live4", "Live5", "Live6"})
        folder_.Folder(live);
    folder_.File("live.txt", "x");
    struct TCase {
        const char* Name;
        std::vector<std::string> Data;
        std::string Key = "Acme\\Paths";
    };
    const std::vector<TCase> cases = {
        {"four values", {p + "a", p + "b", p + "c", p + "d"}},
        {"a Windows path", {p + "a", p + "b", "C:\\Windows\\Temp", p + "d", p + "e", p + "f"}},
        {"mostly programs",
         {p + "a.exe", p + "b.exe", p + "c.exe", p + "d.exe", p + "e.exe", p + "f.txt"}},
        {"too few paths", {p + "a", p + "b", "red", "green", "blue", "grey"}},
        {"every place there",
         {p + "Live1", p + "Live2", p + "Live3", p + "live.txt", p + "Live5", p + "Live6"}},
        {"half of them there",
         {p + "Gone1", p + "Live2", p + "Gone3", p + "Live4", p + "Gone5", p + "Live6"}},
        {"below an Uninstall key",
         {p + "a", p + "b", p + "c", p + "d", p + "e", p + "f"},
         "Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TScopedMemoryRegistry fresh;
        std::string text = "[HKEY_CURRENT_USER\\Software\\" + c.Key + "]\n";
        for (size_t i = 0; i < c.Data.size(); ++i)
            text +=
                "\"Folder" + std::to_string(i + 1) + "\"=\"" + test::RegEscaped(c.Data[i]) + "\"\n";
        fresh.Load(RegText(text));
        EXPECT_TRUE(Entries(Run(15)).empty());
    }
}

// A list whose places are mostly gone loses those; the entries that are there stay. A
// recent-file list (1 file of 6 there) and the Run dialog's history (cmd typed without a
// path, found in the System folder: a temporary Windows folder in the Linux build, the
// prefix's own under Wine) say what they are.
TEST_F(InstallerFoldersTest, AListMostlyGoneLosesItsDeadEntriesOnly) {
    const std::string previousWindows = platform::WindowsFolder();
    folder_.Folder("Windows");
    folder_.Folder("Windows\\System32");
    folder_.File("Windows\\System32\\cmd.exe", "x");
    platform::SetWindowsFolder(folder_ / "Windows");
    folder_.Folder("Live1");
    folder_.File("live.txt", "x");
    folder_.File("drawing1.dwg", "x");
    const std::string p = folder_.Path();
    LoadList({p + "Live1", p + "live.txt", p + "Gone3", p + "gone4.txt", p + "Gone5", p + "Gone6"});
    Load(R"(
[HKEY_CURRENT_USER\Software\Acme CAD\Recent File List]
"File1"="{T}drawing1.dwg"
"File2"="{T}Old\\drawing2.dwg"
"File3"="{T}Old\\drawing3.dwg"
"File4"="{T}Old\\drawing4.dwg"
"File5"="{T}Old\\drawing5.dwg"
"File6"="{T}Old\\drawing6.dwg"
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\RunMRU]
"a"="cmd\\1"
"b"="{T}Old1\\1"
"c"="{T}Old2\\1"
"d"="{T}Old3\\1"
"e"="{T}Old4\\1"
"f"="{T}Old5\\1"
"MRUList"="abcdef"
)");
    const test::TScanRecord record = Run(15);
    platform::SetWindowsFolder(previousWindows);
    std::vector<std::string> rows;
    for (const TNewItem& item : record.Items)
        if (item.Key.rfind("HKEY_CURRENT_USER\\", 0) == 0)
            rows.push_back(item.Key.substr(item.Key.rfind('\\') + 1) + " | " + item.Entry + " | " +
                           item.Problem);
    const std::string folders = " | " + Texts().InstallerFolderProblem;
    const std::string history = " | " + Texts().HistoryListProblem;
    std::vector<std::string> expected{"Paths | Folder3" + folders, "Paths | Folder4" + folders,
                                      "Paths | Folder5" + folders, "Paths | Folder6" + folders};
    for (const char* entry : {"File2", "File3", "File4", "File5", "File6"})
        expected.push_back("Recent File List | " + std::string(entry) + history);
    for (const char* entry : {"b", "c", "d", "e", "f"})
        expected.push_back("RunMRU | " + std::string(entry) + history);
    EXPECT_EQ(Sorted(rows), Sorted(expected));
    EXPECT_NE(Texts().HistoryListProblem, Texts().InstallerFolderProblem);
}

TEST_F(InstallerFoldersTest, UserAssistValuesAreReportedByTheirPrefix) {
    Load(R"(
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\UserAssist\{75048700-EF1F-11D0-9888-006097DEACF9}\Count]
"HRZR_EHACNGU"=hex:01,00,00,00
"hrzr_ehapcy"=dword:00000002
"UEME_RUNPATH"="x"
"Version"=dword:00000003
"HRZR_PGYFRFFVBA"=hex:00,00,00,00
"HRZR_PGYPHNPbhag:pgbe"=hex:00,00,00,00
)");
    test::TScanRecord record = Run(15);
    // The current user's hive is seen twice, as HKEY_CURRENT_USER and under HKEY_USERS, and
    // named alike both times (the list holds each item once). The Explorer's own session
    // counters are no program's trace.
    std::vector<std::string> entries;
    for (const TNewItem& item : record.Items) {
        EXPECT_EQ(item.Problem, Texts().InstallerFolderProblem);
        EXPECT_EQ(item.Key.rfind("HKEY_CURRENT_USER\\", 0), 0u) << item.Key;
        entries.push_back(item.Entry);
    }
    EXPECT_EQ(Sorted(entries), (std::vector<std::string>{"HRZR_EHACNGU", "HRZR_EHACNGU",
                                                         "hrzr_ehapcy", "hrzr_ehapcy"}));
}

} // namespace
} // namespace tq
