// Fix over the memory store and (in the Windows build) the real registry: every change is
// preceded by its backup, counted only when it took effect, and undone by the backup.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "backup/BackupCatalog.h"
#include "backup/FixRunner.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/FolderFileIndex.h"
#include "files/IniFile.h"
#include "files/SystemFolders.h"
#include "fixtures/filecache/DriveMapGuard.h"
#include "registry/RegistryStores.h"

namespace tq {
namespace {

using namespace std::string_view_literals;
using test::Raw;
using test::StoreKind;
using test::TempFolder;
using test::Wide;

const std::string kTop = "HKEY_CURRENT_USER\\Software\\TavenquistFixTest";
const std::string kTree = kTop + "\\Tree";
const std::string kValues = kTop + "\\Values";
constexpr std::string_view kMarker = "(Key)";

void DeleteScratch(const std::shared_ptr<RegistryStore>& store) {
    test::DeleteTree(store, "HKEY_CURRENT_USER\\Software\\TavenquistFixTest");
}

class FixRunner : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        DeleteScratch(store_);
        test::SeedScratchTree(store_, kTree);
        test::SeedValues(store_, kValues,
                         {{"", kRegSz, Wide("C:\\TavenquistMissing\\default.exe\0"sv)},
                          {"Gone", kRegSz, Wide("C:\\TavenquistMissing\\gone.exe /s\0"sv)},
                          {"Expand", kRegExpandSz, Wide("C:\\TavenquistMissing\\a.dll\0"sv)},
                          {"Dword", kRegDword, RegBytes{7, 0, 0, 0}},
                          {"Stays", kRegSz, Wide("not checked\0"sv)}});
        before_ = test::WalkTree(store_, kTop);
    }
    void TearDown() override { DeleteScratch(store_); }

    TFixOptions Options() {
        TFixOptions options = test::IsolatedFixOptions(backups_.Path(), kMarker, store_);
        options.Description = "fix test";
        return options;
    }

    std::shared_ptr<RegistryStore> store_ = GetParam().make();
    TempFolder backups_;
    test::TTreeState before_;
};

TEST_P(FixRunner, RemovesWholeKeysAndValuesAfterBackingThemUp) {
    const std::vector<TFixRow> rows = {
        {kTree, "(KEY)"}, // the marker in another letter case
        {kValues, "Gone"}, {kValues, " @ "}, {kValues, "Expand"}, {kValues, "Dword"},
    };
    std::vector<size_t> progress;
    TFixOptions options = Options();
    options.Progress = [&](size_t done, size_t total) {
        EXPECT_EQ(total, rows.size());
        progress.push_back(done);
    };
    const TFixSummary summary = RunFix(rows, options);

    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Removed, 5);
    EXPECT_EQ(summary.Repaired, 0);
    EXPECT_EQ(summary.Left, 0);
    EXPECT_EQ(progress, (std::vector<size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(summary.BackupFolder, backups_.Path() + summary.BackupId + "\\");
    EXPECT_EQ(summary.EntriesFile, summary.BackupFolder + "Entries.reg");
    // Unless told otherwise, the backup names the version of the program that wrote it.
    EXPECT_EQ(ReadIniString(summary.BackupFolder + "Index.dat", "Header", "ProgVersion"),
              TQ_VERSION);

    EXPECT_FALSE(test::KeyExists(store_, kTree));
    test::TTreeState after = test::WalkTree(store_, kTop);
    EXPECT_EQ(after[""].size(), 0u);
    EXPECT_EQ(after["Values"], (std::map<std::string, test::TValueState>{
                                   {"Stays", {kRegSz, Wide("not checked\0"sv)}}}));

    // The backup holds exactly what went: the whole tree and the four values.
    test::TTreeState saved = test::RestoredFromBackup(summary.EntriesFile, kTop);
    test::TTreeState expected = before_;
    expected["Values"].erase("Stays");
    EXPECT_EQ(saved, expected);
}

// Three value rows: one file found elsewhere, two not. The repaired value is listed once
// more, as the same value is under its second name (HKEY_USERS twin, classes mirror): it
// is not repaired again, so the backup keeps its old data as the last word.
TEST_P(FixRunner, RewritesAValueToTheMovedFileAndKeepsItsOldDataInTheBackup) {
    TempFolder files;
    files.Folder("NewPlace");
    files.File("NewPlace\\gone.exe", "MZ");
    TFixOptions options = Options();
    options.RelocationFolders->push_back(files / "NewPlace");

    const TFixSummary summary = RunFix(
        {{kValues, "Gone"}, {kValues, "Expand"}, {kValues, "@"}, {kValues, "gone"}}, options);

    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Repaired, 1);
    EXPECT_EQ(summary.Removed, 2);
    EXPECT_EQ(summary.Outcomes,
              (std::vector<TFixOutcome>{TFixOutcome::Repaired, TFixOutcome::Removed,
                                        TFixOutcome::Removed, TFixOutcome::Together}));
    test::TTreeState after = test::WalkTree(store_, kValues);
    const std::string moved = files / "NewPlace\\gone.exe /s";
    const RegBytes movedBytes = Wide(moved + std::string(1, '\0'));
    EXPECT_EQ(after[""]["Gone"], (test::TValueState{kRegSz, movedBytes}));
    EXPECT_EQ(after[""].count("Expand"), 0u);
    EXPECT_EQ(after[""].count(""), 0u);

    test::TTreeState saved = test::RestoredFromBackup(summary.EntriesFile, kValues);
    for (const char* name : {"Gone", "Expand", ""})
        EXPECT_EQ(saved[""][name], before_["Values"][name]) << name;
    EXPECT_EQ(saved[""].size(), 3u);
}

// The folders' index made beforehand (in the background after a scan) is what Fix searches:
// the folder list is not read again.
TEST_P(FixRunner, SearchesTheFolderIndexMadeBeforehand) {
    TempFolder files;
    files.Folder("NewPlace");
    files.File("NewPlace\\gone.exe", "MZ");
    auto index = std::make_shared<TFolderFileIndex>(std::vector<std::string>{files / "NewPlace"});
    index->Prepare();
    TFixOptions options = Options();
    options.RelocationFolders->clear();
    options.FolderIndex = index;

    const TFixSummary summary = RunFix({{kValues, "Gone"}}, options);

    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Outcomes, (std::vector<TFixOutcome>{TFixOutcome::Repaired}));
    EXPECT_EQ(
        test::WalkTree(store_, kValues)[""]["Gone"],
        (test::TValueState{kRegSz, Wide(files / "NewPlace\\gone.exe /s" + std::string(1, '\0'))}));
}

// A repair changes the path and nothing else: the value keeps its type and its terminators
// exactly as they were (a multi-string got one NUL too many at its end).
TEST_P(FixRunner, ARepairChangesThePathAndKeepsEveryOtherByte) {
    TempFolder files;
    files.Folder("NewPlace");
    files.File("NewPlace\\gone.exe", "MZ");
    const std::string old = "C:\\TavenquistMissing\\gone.exe";
    const std::string moved = files / "NewPlace\\gone.exe";
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::uint32_t type;
        std::string before; // UTF-8, NULs included, each character two bytes
        std::string after;
    } cases[] = {
        {"Multi", kRegMultiSz, old + nul + "b" + nul + nul, moved + nul + "b" + nul + nul},
        {"MultiOneNul", kRegMultiSz, old + nul, moved + nul},
        {"MultiNoNul", kRegMultiSz, old, moved},
        {"SzBytesAfterItsEnd", kRegSz, old + nul + "x" + nul, moved + nul + "x" + nul},
        {"SzNoNul", kRegSz, old, moved},
    };
    std::vector<TFixRow> rows;
    for (const Case& c : cases) {
        test::SeedValues(store_, kValues, {{c.name, c.type, Wide(c.before)}});
        rows.push_back({kValues, c.name});
    }
    TFixOptions options = Options();
    options.RelocationFolders->push_back(files / "NewPlace");
    const TFixSummary summary = RunFix(rows, options);
    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Repaired, static_cast<int>(rows.size())) << summary.Reasons[0];
    test::TTreeState after = test::WalkTree(store_, kValues);
    test::TTreeState saved = test::RestoredFromBackup(summary.EntriesFile, kValues);
    for (const Case& c : cases) {
        EXPECT_EQ(after[""][c.name], (test::TValueState{c.type, Wide(c.after)})) << c.name;
        // The registry editor ends string data that lacks it with a NUL of its own.
        const std::string restored = c.before.back() == '\0' ? c.before : c.before + nul;
        EXPECT_EQ(saved[""][c.name], (test::TValueState{c.type, Wide(restored)})) << c.name;
    }
}

// What cannot be backed up stays and is not counted; what no longer exists is told apart
// (nothing of it is left behind); rows that name no key are not tried.
TEST_P(FixRunner, RowsThatCannotBeFixedAreLeftAndNotCounted) {
    // A value name holding a line break cannot stand in a .reg line, so its key's backup
    // fails.
    test::SeedValues(store_, kTop + "\\LineBreak",
                     {{"plain", kRegSz, Wide("1\0"sv)}, {"two\nlines", kRegSz, Wide("x\0"sv)}});
    const test::TTreeState before = test::WalkTree(store_, kTop);

    const std::vector<TFixRow> rows = {
        {kTop + "\\LineBreak", std::string(kMarker)}, // backup refused
        {kTop + "\\NoSuchKey", std::string(kMarker)}, // deleted since the scan
        {kTop + "\\NoSuchKey", "Value"},
        {kValues, "NoSuchValue"},
        {"HKEY_NOWHERE\\Software", "Value"}, // not a root key: names no key
        {"HKEY_CURRENT_USER", "Value"},      // a root without a key
        {"HKEY_CURRENT_USER\\  ", std::string(kMarker)},
        {"", "Value"},
    };
    const TFixSummary summary = RunFix(rows, Options());

    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Outcomes, (std::vector<TFixOutcome>{
                                    TFixOutcome::Left, TFixOutcome::Gone, TFixOutcome::Gone,
                                    TFixOutcome::Gone, TFixOutcome::Skipped, TFixOutcome::Skipped,
                                    TFixOutcome::Skipped, TFixOutcome::Skipped}));
    EXPECT_EQ(summary.Repaired + summary.Removed, 0);
    EXPECT_EQ(summary.Left, 1);
    EXPECT_EQ(summary.Gone, 3);
    EXPECT_EQ(summary.Skipped, 4);
    // Every row that was not changed says why.
    ASSERT_EQ(summary.Reasons.size(), rows.size());
    EXPECT_EQ(summary.Reasons[0].rfind("not backed up: a value name of ", 0), 0u)
        << summary.Reasons[0];
    EXPECT_NE(summary.Reasons[0].find("\\LineBreak cannot be written to a .reg file"),
              std::string::npos)
        << summary.Reasons[0];
    EXPECT_EQ(summary.Reasons[1], "the key no longer exists");
    EXPECT_EQ(summary.Reasons[3], "the value no longer exists");
    EXPECT_EQ(summary.Reasons[4], "the row names no key below a root key");
    EXPECT_EQ(test::WalkTree(store_, kTop), before);
    // Nothing was backed up, so the backup keeps no Entries.reg.
    EXPECT_FALSE(SafeFileExists(summary.EntriesFile));
}

// A value checked twice (names ignore case), and a value below a key the run removed: what
// went is in the backup, and the later rows go with the earlier ones instead of counting
// again or being "already gone" (which says someone else removed them).
TEST_P(FixRunner, CountsOnlyWhatHappened) {
    test::SeedValues(store_, kValues, {{"Gone", kRegDword, RegBytes{1, 2, 3, 4}}});
    test::SeedValues(store_, kTop + "\\Whole\\Inner", {{"Below", kRegDword, RegBytes{5, 6, 7, 8}}});
    const test::TTreeState before = test::WalkTree(store_, kValues);
    const TFixSummary summary = RunFix({{kValues, "Gone"},
                                        {kValues, "gone"},
                                        {kTop + "\\Whole", std::string(kMarker)},
                                        {kTop + "\\Whole\\Inner", "Below"}},
                                       Options());
    EXPECT_EQ(summary.Outcomes,
              (std::vector<TFixOutcome>{TFixOutcome::Removed, TFixOutcome::Together,
                                        TFixOutcome::Removed, TFixOutcome::Together}));
    EXPECT_EQ(summary.Removed, 2);
    EXPECT_EQ(summary.Together, 2);
    EXPECT_EQ(summary.Gone, 0);
    EXPECT_EQ(summary.Left, 0);
    EXPECT_EQ(test::WalkTree(store_, kValues)[""].count("Gone"), 0u);
    EXPECT_EQ(test::RestoredFromBackup(summary.EntriesFile, kValues)[""]["Gone"],
              (test::TValueState{kRegDword, RegBytes{1, 2, 3, 4}}));
}

TEST_P(FixRunner, AnUnwritableBackupsFolderChangesNothing) {
    TFixOptions options = Options();
    // The kernel's /proc refuses new entries even to root (Z: is the host's root folder).
    options.BackupsDir = "Z:\\proc\\";
    if (!SafeDirectoryExists("Z:\\proc")) GTEST_SKIP() << "no host /proc behind Z: in this build";
    const TFixSummary summary = RunFix({{kTree, std::string(kMarker)}, {kValues, "Gone"}}, options);
    EXPECT_FALSE(summary.BackupBegun);
    EXPECT_FALSE(summary.ErrorText.empty());
    EXPECT_TRUE(summary.BackupFolder.empty());
    EXPECT_EQ(summary.Repaired + summary.Removed + summary.Left + summary.Skipped + summary.Gone,
              0);
    EXPECT_EQ(test::WalkTree(store_, kTop), before_);
}

// A dead folder reference whose last name is that of a living folder above the user
// folders (C:\OldOS\Windows while C:\windows\system32 is listed) has not moved there: it is
// removed after its backup, not rewritten. The Linux build sets up C: as a Wine prefix's.
TEST_P(FixRunner, ADeadFolderIsRemovedNotRepairedToAFolderOfTheSameName) {
    TempFolder c;
    test::DriveMapGuard drives;
    if (drives.Map('C', c))
        for (const char* folder : {"Windows", R"(Windows\system32)", R"(Windows\Fonts)"})
            c.Folder(folder);
    test::SeedValues(store_, kValues,
                     {{"OldOS", kRegSz, Wide("C:\\OldOS\\Windows\0"sv)},
                      {"OldSystem", kRegSz, Wide("C:\\OldOS\\Windows\\system32\0"sv)}});
    test::TTreeState seeded = test::WalkTree(store_, kValues);
    TFixOptions options = Options();
    options.RelocationFolders = ListSubfolders(GetWindowsFolder(), true, true);
    ASSERT_FALSE(options.RelocationFolders->empty());

    const TFixSummary summary = RunFix({{kValues, "OldOS"}, {kValues, "OldSystem"}}, options);

    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Outcomes,
              (std::vector<TFixOutcome>{TFixOutcome::Removed, TFixOutcome::Repaired}));
    test::TTreeState after = test::WalkTree(store_, kValues);
    EXPECT_EQ(after[""].count("OldOS"), 0u);
    // The listed folder keeps the spelling of the data's part that it matched.
    const std::string system32 = GetWindowsFolder().substr(0, 2) + "\\Windows\\system32";
    EXPECT_EQ(after[""]["OldSystem"],
              (test::TValueState{kRegSz, Wide(system32 + std::string(1, '\0'))}));
    test::TTreeState saved = test::RestoredFromBackup(summary.EntriesFile, kValues);
    EXPECT_EQ(saved[""]["OldOS"], seeded[""]["OldOS"]);
}

INSTANTIATE_TEST_SUITE_P(Stores, FixRunner, ::testing::ValuesIn(test::AvailableStores()),
                         test::StoreKindName);

TEST(FixRows, TakeTheFullKeyAndTheEntryOfEachFinding) {
    TNewItem item;
    item.DisplayKey = "HKCU\\...\\Run";
    item.Key = "HKEY_CURRENT_USER\\Software\\Run";
    item.Entry = "App";
    const std::vector<TFixRow> rows = FixRowsOf({item});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Key, item.Key);
    EXPECT_EQ(rows[0].Entry, "App");
}

#ifdef _WIN32
// The registry editor itself restores the real registry from a Fix's backup, exactly.
TEST(FixRunnerRegedit, ARestoreBringsBackWhatFixChanged) {
    std::shared_ptr<RegistryStore> store = DefaultRegistryStore();
    DeleteScratch(store);
    test::SeedScratchTree(store, kTree);
    test::SeedValues(store, kValues,
                     {{"", kRegSz, Wide("C:\\TavenquistMissing\\default.exe\0"sv)},
                      {"Gone", kRegSz, Wide("C:\\TavenquistMissing\\gone.exe /s\0"sv)},
                      {"Multi", kRegMultiSz, Wide("C:\\TavenquistMissing\\a.dll\0b\0\0"sv)}});
    const test::TTreeState before = test::WalkTree(store, kTop);
    TempFolder backups, files;
    files.Folder("NewPlace");
    files.File("NewPlace\\gone.exe", "MZ");

    TFixOptions options = test::IsolatedFixOptions(backups.Path(), kMarker);
    options.RelocationFolders.emplace({files / "NewPlace"});
    const TFixSummary summary = RunFix(
        {{kTree, std::string(kMarker)}, {kValues, "Gone"}, {kValues, "@"}, {kValues, "Multi"}},
        options);
    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Repaired, 1);
    EXPECT_EQ(summary.Removed, 3);
    EXPECT_NE(test::WalkTree(store, kTop), before);

    EXPECT_EQ(platform::RunProgramAndWait(TBackupCatalog::RegistryEditorPath(),
                                          "-s \"" + summary.EntriesFile + "\""),
              0);
    const test::TTreeState after = test::WalkTree(store, kTop);
    test::ExpectSameTree(after, before);
    DeleteScratch(store);
}
#endif

} // namespace
} // namespace tq
