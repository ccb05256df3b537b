// App Paths and Help sections over a memory registry pointing into a real temporary folder
// that holds present.exe, present.hlp and the folder Prog.

#include "SectionFixture.h"

#include "platform/DriveMap.h"
#include "platform/System.h"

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
    EXPECT_EQ(WholeKeys(record),
              (std::vector<std::string>{kAppPaths + "Dialer.exe", kAppPaths + "Hollow.exe",
                                        kAppPaths + "gone.exe", kAppPaths + "present.exe"}));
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

// Entries holding only flags for their program: the program is looked for where the shell
// finds one named without a path (a temporary Windows folder in the Linux build; the
// prefix's own, with uniquely named files removed again afterwards, under Wine).
TEST_F(AppPathsHelpTest, FlagsOnlyEntriesAreReportedWhenTheSystemFoldersLackTheProgram) {
    const std::string previousWindows = platform::WindowsFolder();
    folder_.Folder("Windows");
    folder_.Folder("Windows\\System32");
    platform::SetWindowsFolder(folder_ / "Windows");
    const std::string windows = platform::WindowsFolder() + "\\";
    const std::string inSystem = windows + "System32\\tq-flagged-sys32.exe";
    const std::string inWindows = windows + "tq-flagged-win.exe";
    EXPECT_TRUE(platform::WriteWholeFile(inSystem, "x"));
    EXPECT_TRUE(platform::WriteWholeFile(inWindows, "x"));
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\tq-flagged-sys32.exe]
"UseUrl"=dword:00000001
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\tq-flagged-win.exe]
"DontUseDesktopChangeRouter"=dword:00000001
"SaveURL"="1"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\tq-flagged-nowhere.exe]
"UseShortName"=""
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\tq-flagged-sys32.exe.old]
"BlockOnTSNonInstallMode"=dword:00000001
)");
    const std::vector<std::string> reported = WholeKeys(Run(12));
    platform::RemoveFile(inSystem);
    platform::RemoveFile(inWindows);
    platform::SetWindowsFolder(previousWindows);
    const std::vector<std::string> expected{kAppPaths + "tq-flagged-nowhere.exe",
                                            kAppPaths + "tq-flagged-sys32.exe.old"};
    EXPECT_EQ(reported, expected);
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
