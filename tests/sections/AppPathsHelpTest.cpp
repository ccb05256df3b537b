// App Paths and Help sections over a memory registry pointing into a real temporary folder
// that holds present.exe, present.hlp and the folder Prog.

#include "SectionFixture.h"

namespace tq {
namespace {

const std::string kAppPaths =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

class AppPathsHelpTest : public test::SectionTest {
protected:
    void SetUp() override {
        folder_.File("present.exe", "x");
        folder_.File("present.hlp", "x");
        folder_.Folder("Prog");
    }
};

TEST_F(AppPathsHelpTest, AppPathEntriesWhoseEveryReferenceIsMissing) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\live.exe]
@="{T}present.exe"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\gone.exe]
@="{T}Old\\gone.exe"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\FolderLives.exe]
@="{T}Old\\gone.exe"
"Path"="{T}Prog;"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\present.exe]
"Path"="{T}Old;"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\EmptyPath.exe]
@="{T}Old\\gone.exe"
"Path"=""
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\Hollow.exe]
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\Explorer.EXE]
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\wab.exe]
@="{T}Old\\wab.exe"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\Helper.DLL]
@="{T}Old\\helper.dll"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\Dialer.exe]
"CmstpExtensionDll"="{T}Old\\cmdial.dll"
)");
    test::TScanRecord record = Run(12);
    // present.exe: its "Path" folder is gone but the folder with the entry's own name would
    // not be, as the file is looked for there ({T}Old\present.exe) - it is missing too.
    // Hollow.exe holds nothing that names a file, so nothing in it can be invalid.
    EXPECT_EQ(WholeKeys(record),
              (std::vector<std::string>{kAppPaths + "Dialer.exe", kAppPaths + "gone.exe",
                                        kAppPaths + "present.exe"}));
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().AppPathProblem);
}

TEST_F(AppPathsHelpTest, AppPathOwnFileInTheRegisteredFolderKeepsTheEntry) {
    // The registered folder is gone, but "Path" + the entry's name is looked at only after a
    // trailing semicolon is dropped: {T}Prog;  ->  {T}Prog\ and {T}Prog\tool.exe.
    folder_.File("Prog\\tool.exe", "x");
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\tool.exe]
@="{T}Old\\tool.exe"
"Path"="{T}Prog;"
)");
    EXPECT_TRUE(WholeKeys(Run(12)).empty());
}

// Entries holding only flags for their program name no file: never reported, the
// machine's as the user's (OneDrive's per-user launcher entry holds only a flag). A program
// named without a folder is found the way the shell finds it, never judged missing.
TEST_F(AppPathsHelpTest, FlagsOnlyEntriesAndBareProgramNamesAreNeverReported) {
    Load(R"(
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\App Paths\OneDriveFileLauncher.exe]
"SkipCloudDownload"=dword:00000000
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\tq-flagged.exe]
"UseShortName"=""
"DontUseDesktopChangeRouter"=dword:00000001
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\App Paths\tq-bare.exe]
@="\"tq-bare-nowhere.exe\""
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\App Paths\tq-gone.exe]
@="{T}Old\\tq-gone.exe"
)");
    const std::vector<std::string> expected{
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\App "
        "Paths\\tq-gone.exe"};
    EXPECT_EQ(WholeKeys(Run(12)), expected);
}

TEST_F(AppPathsHelpTest, HelpValuesWhoseFileIsMissingFromTheirFolder) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\Help]
@="{T}"
"present.hlp"="{T}"
"gone.hlp"="{T}"
"nofolder.hlp"="{T}Old"
"empty.hlp"=""
"number.hlp"=dword:00000001
)");
    test::TScanRecord record = Run(11);
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\Help";
    EXPECT_EQ(Rows(record), (std::vector<std::string>{key + " | gone.hlp | {T}",
                                                      key + " | nofolder.hlp | {T}Old\\"}));
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().HelpFileProblem);
}

TEST_F(AppPathsHelpTest, MissingKeysEndTheSectionsQuietly) {
    EXPECT_TRUE(Run(11).Items.empty());
    EXPECT_TRUE(Run(12).Items.empty());
}

} // namespace
} // namespace tq
