// Listing, restoring and removing backups, and the backup window's settings keys.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "backup/BackupCatalog.h"
#include "platform/System.h"
#include "backup/BackupSettings.h"
#include "backup/BackupTool.h"
#include "backup/RestorePlan.h"
#include "files/FileExistence.h"
#include "files/IniFile.h"

namespace tq {
namespace {

using test::TempFolder;

// Seeds a memory registry with one DWORD value A under HKEY_CURRENT_USER\Software\T, backs it up
// under the given description and returns the backup's folder. That path ends in a separator, so
// callers append "Index.dat" or "Entries.reg" directly.
std::string MakeBackup(const std::string& backups, std::string_view description) {
    auto store = std::make_shared<MemoryRegistryStore>();
    test::SeedValues(store, "HKEY_CURRENT_USER\\Software\\T", {{"A", kRegDword, RegBytes(4)}});
    TBackupTool tool(store);
    EXPECT_TRUE(tool.BeginBackup(backups, description, "Tavenquist", "1.0", 1));
    EXPECT_TRUE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "A"));
    return tool.BackupFolder();
}

TEST(BackupCatalog, ListsFoldersWithAnIndexOnly) {
    TempFolder temp;
    const std::string backups = temp.Folder("Backups");
    const std::string first = MakeBackup(backups, "first fix");
    const std::string unnamed = MakeBackup(backups, "");
    temp.Folder("Backups\\NotABackup");
    temp.File("Backups\\loose.dat", "x");

    // List's order is not relied on: both sides are sorted by folder before they are compared.
    std::vector<TBackupInfo> list = TBackupCatalog(backups).List();
    std::sort(list.begin(), list.end(),
              [](const TBackupInfo& a, const TBackupInfo& b) { return a.Folder < b.Folder; });
    // The expected dates come from each backup's own Index.dat, so the test holds whatever time
    // the backups were made.
    std::vector<TBackupInfo> expected = {
        {"first fix", ReadIniString(first + "Index.dat", "Header", "DateTime"), first},
        {"", ReadIniString(unnamed + "Index.dat", "Header", "DateTime"), unnamed}};
    std::sort(expected.begin(), expected.end(),
              [](const TBackupInfo& a, const TBackupInfo& b) { return a.Folder < b.Folder; });
    ASSERT_EQ(list.size(), 2u);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Description, expected[i].Description);
        EXPECT_EQ(list[i].DateText, expected[i].DateText);
        EXPECT_FALSE(list[i].DateText.empty());
        EXPECT_EQ(list[i].Folder, expected[i].Folder);
    }
    // A backups folder that does not exist gives an empty list rather than a failure.
    EXPECT_TRUE(TBackupCatalog(temp / "Missing").List().empty());
}

TEST(BackupCatalog, RestoreRunsTheRegistryEditorByFullPathOnTheQuotedFile) {
    TempFolder temp;
    const std::string folder = MakeBackup(temp.Path(), "d");
    // Both editors are run by full path under the Windows folder.
    EXPECT_EQ(TBackupCatalog::RegistryEditorPath(), platform::WindowsFolder() + "\\regedit.exe");
    EXPECT_EQ(TBackupCatalog::TextEditorPath(), platform::WindowsFolder() + "\\notepad.exe");

    std::string arguments;
    ASSERT_TRUE(TBackupCatalog::ImportArguments(folder + "Entries.reg", arguments));
    // The -s switch makes regedit import without asking, and the quotes keep a path with spaces as
    // one argument.
    EXPECT_EQ(arguments, "-s \"" + folder + "Entries.reg\"");

    // Nothing was backed up: no Entries.reg, nothing to start, and nothing to bring back.
    std::string empty;
    {
        // The tool is destroyed at the end of this scope, before its folder is looked at.
        TBackupTool tool(std::make_shared<MemoryRegistryStore>());
        ASSERT_TRUE(tool.BeginBackup(temp.Path(), "d", "Tavenquist", "1.0", 1));
        empty = tool.BackupFolder();
    }
    EXPECT_FALSE(TBackupCatalog::ImportArguments(empty + "Entries.reg", arguments));
    TBackupCatalog catalog(temp.Path());
    // With no permissions given, an empty backup yields no import and no error: having nothing to
    // restore is not a refusal.
    const TRestorePlan plan = PlanRestore(TBackupCatalog::ReadInfo(empty), {});
    EXPECT_FALSE(plan.Import);
    EXPECT_EQ(plan.Error, "");
    std::string why;
    // No Entries.reg means nothing is started, and the result is -1.
    EXPECT_EQ(catalog.ImportAndWait(empty + "Entries.reg", why), -1);
    EXPECT_FALSE(catalog.StartView(empty));
}

// A backup of a registry loaded from .reg files is no copy of the live registry, and one
// whose file may end in a cut-off entry would import wrong data: Index.dat says which, and
// neither is restored unless asked for. Old backups (without the keys) are live ones.
TEST(BackupCatalog, OfflineAndIncompleteBackupsAreRestoredOnlyWhenAskedFor) {
    TempFolder temp;
    auto store = std::make_shared<MemoryRegistryStore>();
    test::SeedValues(store, "HKEY_CURRENT_USER\\Software\\T", {{"A", kRegDword, RegBytes(4)}});
    std::string offline;
    {
        TBackupTool tool(store);
        // Marks the backup as taken from files, which Index.dat records under Header Source.
        tool.SetOfflineSource(true);
        ASSERT_TRUE(tool.BeginBackup(temp.Path(), "from files", "Tavenquist", "1.0", 1));
        ASSERT_TRUE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "A"));
        offline = tool.BackupFolder();
    }
    const std::string live = MakeBackup(temp.Path(), "live");
    EXPECT_EQ(ReadIniString(offline + "Index.dat", "Header", "Source"), "Offline");
    EXPECT_EQ(ReadIniString(live + "Index.dat", "Header", "Source"), "Live");
    // The profile a live backup's HKEY_CURRENT_USER belongs to; a copy from files names none.
    EXPECT_EQ(ReadIniString(live + "Index.dat", "Header", "User"), platform::CurrentUserSid());
    EXPECT_EQ(ReadIniString(offline + "Index.dat", "Header", "User"), "");

    const TBackupInfo offlineInfo = TBackupCatalog::ReadInfo(offline);
    EXPECT_TRUE(offlineInfo.Offline);
    EXPECT_FALSE(offlineInfo.Incomplete);
    EXPECT_EQ(offlineInfo.Description, "from files");
    EXPECT_FALSE(TBackupCatalog::ReadInfo(live).Offline);

    TBackupInfo incomplete = TBackupCatalog::ReadInfo(live);
    ASSERT_TRUE(WriteIniString(live + "Index.dat", "Header", "Incomplete", "True"));
    // ReadInfo is called again because it reads Index.dat each time; the earlier result predates
    // the Incomplete key.
    incomplete = TBackupCatalog::ReadInfo(live);
    EXPECT_TRUE(incomplete.Incomplete);

    const std::string offlineRefusal = TBackupCatalog::RestoreRefusal(offlineInfo, {});
    EXPECT_NE(offlineRefusal.find(".reg files"), std::string::npos) << offlineRefusal;
    EXPECT_NE(offlineRefusal.find("explicitly"), std::string::npos) << offlineRefusal;
    // Each permission lifts only its own refusal: Offline permission clears the offline backup but
    // not the incomplete one.
    EXPECT_EQ(TBackupCatalog::RestoreRefusal(offlineInfo, {.Offline = true}), "");
    EXPECT_NE(TBackupCatalog::RestoreRefusal(incomplete, {.Offline = true}), "");
    EXPECT_EQ(TBackupCatalog::RestoreRefusal(incomplete, {.Incomplete = true}), "");

    // Refused: nothing is prepared for the registry editor.
    const TRestorePlan refused = PlanRestore(offlineInfo, {});
    EXPECT_FALSE(refused.Import);
    EXPECT_EQ(refused.Error, offlineRefusal);
    // The same offline backup is planned for import once Offline permission is given.
    EXPECT_TRUE(PlanRestore(offlineInfo, {.Offline = true}).Import);

    // A backup from before these keys existed is a live and complete one.
    ASSERT_TRUE(platform::WriteWholeFile(live + "Index.dat", "[Header]\r\nText=old\r\n"));
    EXPECT_EQ(TBackupCatalog::RestoreRefusal(TBackupCatalog::ReadInfo(live), {}), "");
}

TEST(BackupCatalog, RemoveDeletesOnlyABackupFolderBelowTheBackupsFolder) {
    TempFolder temp;
    const std::string backups = temp.Folder("Backups");
    const std::string folder = MakeBackup(backups, "d");
    // A nested folder inside the backup means Remove has to delete a non-empty tree.
    temp.Folder("Backups\\" + folder.substr(backups.size()) + "Nested");
    const std::string outside = temp.Folder("Outside");
    temp.File("Outside\\keep.txt", "keep");

    TBackupCatalog catalog(backups);
    // Refused in turn: a folder outside the backups folder, a path that climbs out through "..",
    // the backups folder itself, and its parent.
    EXPECT_FALSE(catalog.Remove(outside));
    EXPECT_FALSE(catalog.Remove(backups + "..\\Outside\\"));
    EXPECT_FALSE(catalog.Remove(backups));
    EXPECT_FALSE(catalog.Remove(backups + "..\\"));
    EXPECT_TRUE(SafeFileExists(outside + "keep.txt"));

    EXPECT_TRUE(catalog.Remove(folder));
    EXPECT_FALSE(SafeDirectoryExists(folder));
    // Only the backup's own folder goes; the backups folder stays, now empty.
    EXPECT_TRUE(SafeDirectoryExists(backups));
    EXPECT_TRUE(catalog.List().empty());
}

TEST(BackupSettings, SortingAndColumnWidthsWithTheirDefaults) {
    TempFolder temp;
    const std::string settings = temp / "Data\\Settings.dat";
    TBackupSorting sorting = ReadBackupSorting(settings);
    // With no settings file, sorting defaults to column 1 in direction -1.
    EXPECT_EQ(sorting.Column, 1);
    EXPECT_EQ(sorting.Direction, -1);
    // (W - 20) x 0.75 and x 0.25, halves to even, less 10: W = 38 gives 13.5 -> 14 and
    // 4.5 -> 4; W = 42 gives 16.5 -> 16 and 5.5 -> 6.
    TBackupColumnWidths widths = ReadBackupColumnWidths(settings, 38);
    EXPECT_EQ(widths.Description, 4);
    // No lower bound is applied, so a narrow window gives a negative date width.
    EXPECT_EQ(widths.Date, -6);
    widths = ReadBackupColumnWidths(settings, 42);
    EXPECT_EQ(widths.Description, 6);
    EXPECT_EQ(widths.Date, -4);

    WriteBackupSorting(settings, {0, 1});
    WriteBackupColumnWidths(settings, {300, 120});
    sorting = ReadBackupSorting(settings);
    EXPECT_EQ(sorting.Column, 0);
    EXPECT_EQ(sorting.Direction, 1);
    // Saved widths come back as stored whatever the window width; the width-based defaults apply
    // only when the keys are missing.
    widths = ReadBackupColumnWidths(settings, 1000);
    EXPECT_EQ(widths.Description, 300);
    EXPECT_EQ(widths.Date, 120);
    // Sorting is stored under BSorting and the description width under Columns as BackupForm0.
    EXPECT_EQ(ReadIniString(settings, "BSorting", "Direction"), "1");
    EXPECT_EQ(ReadIniString(settings, "Columns", "BackupForm0"), "300");

    // A value that is not a whole number counts as missing.
    for (const char* bad : {"", "12px", "1.5", "x"}) {
        // Each text that is not a whole number falls back to the default column 1.
        WriteIniString(settings, "BSorting", "Column", bad);
        EXPECT_EQ(ReadBackupSorting(settings).Column, 1) << bad;
    }
}

} // namespace
} // namespace tq
