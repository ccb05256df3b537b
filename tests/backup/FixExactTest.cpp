// Fix acts on exactly what a row names: names that differ only in blanks, the default value
// beside a value named " " or "@", string data that is not clean UTF-16, and keys under
// HKEY_CLASSES_ROOT and HKEY_CURRENT_USER, which are backed up under the hive that holds
// them. Over the memory store and (in the Windows build) the real registry.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "backup/FixRunner.h"
#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "registry/RegistryStores.h"

namespace tq {
namespace {

using namespace std::string_view_literals;
using test::StoreKind;
using test::TempFolder;
using test::Wide;

const std::string kTop = "HKEY_CURRENT_USER\\Software\\TavenquistExactTest";
constexpr std::string_view kMarker = "(Key)";
constexpr std::string_view kClass = "TavenquistExactTest.Class";

void DeleteScratch(const std::shared_ptr<RegistryStore>& store) {
    test::DeleteTree(store, kTop);
    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"})
        test::DeleteTree(store, std::string(root) + "\\Software\\Classes\\" + std::string(kClass));
}

// A row as the scanner makes it: trimmed texts to show, the exact names hidden.
TFixRow ExactRow(const std::string& exactKey, std::string_view exactEntry, bool wholeKey) {
    TFixRow row;
    row.Key = std::string(Trim(exactKey));
    row.Entry = wholeKey ? std::string(kMarker) : std::string(Trim(exactEntry));
    if (row.Entry.empty()) row.Entry = "@";
    row.Exact = true;
    row.ExactKey = exactKey;
    row.ExactEntry = wholeKey ? std::string() : std::string(exactEntry);
    row.WholeKey = wholeKey;
    return row;
}

class FixExact : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { DeleteScratch(store_); }
    void TearDown() override { DeleteScratch(store_); }

    TFixOptions Options() { return test::IsolatedFixOptions(backups_.Path(), kMarker, store_); }

    std::shared_ptr<RegistryStore> store_ = GetParam().make();
    TempFolder backups_;
};

// A stale value "Name " beside the live "Name", a stale " " beside the live default value,
// a stale empty key "Vendorx " beside the live "Vendorx", and a whole-hive finding in a key
// whose name ends in a blank: the stale ones go, their neighbours stay, and the backup
// brings back exactly the ones that went.
TEST_P(FixExact, NamesThatDifferOnlyInBlanksAreFixedApart) {
    const std::string values = kTop + "\\Values";
    const std::string blankKey = kTop + "\\Blank \\Key ";
    test::SeedValues(store_, values,
                     {{"Name", kRegSz, Wide("live\0"sv)},
                      {"Name ", kRegSz, Wide("C:\\TavenquistMissing\\stale.exe\0"sv)},
                      {"", kRegSz, Wide("live default\0"sv)},
                      {" ", kRegSz, Wide("C:\\TavenquistMissing\\blank.exe\0"sv)},
                      {"@", kRegSz, Wide("C:\\TavenquistMissing\\at.exe\0"sv)}});
    test::SeedValues(store_, kTop + "\\Vendorx", {{"live", kRegDword, RegBytes{1, 0, 0, 0}}});
    test::SeedValues(store_, kTop + "\\Vendorx ", {});
    test::SeedValues(store_, kTop + "\\Blank\\Key", {{"v", kRegSz, Wide("live\0"sv)}});
    test::SeedValues(store_, blankKey, {{"v", kRegSz, Wide("C:\\TavenquistMissing\\v.exe\0"sv)}});
    const test::TTreeState before = test::WalkTree(store_, kTop);

    const std::vector<TFixRow> rows = {
        ExactRow(values, "Name ", false),
        ExactRow(values, " ", false),
        ExactRow(values, "@", false), // a value really named "@", not the default value
        ExactRow(kTop + "\\Vendorx ", {}, true),
        ExactRow(blankKey, "v", false),
    };
    // Trimmed, every row would name a live neighbour.
    EXPECT_EQ(rows[0].Entry, "Name");
    EXPECT_EQ(rows[1].Entry, "@");
    EXPECT_EQ(rows[3].Key, kTop + "\\Vendorx");

    const TFixSummary summary = RunFix(rows, Options());
    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Outcomes, std::vector<TFixOutcome>(rows.size(), TFixOutcome::Removed));

    test::TTreeState expected = before;
    expected["Values"].erase("Name ");
    expected["Values"].erase(" ");
    expected["Values"].erase("@");
    expected.erase("Vendorx ");
    expected["Blank \\Key "].erase("v");
    test::ExpectSameTree(test::WalkTree(store_, kTop), expected);

    // The backup holds exactly the five that went, and nothing of their neighbours.
    test::TTreeState saved = test::RestoredFromBackup(summary.EntriesFile, kTop);
    const test::TTreeState savedExpected = {
        {"", {}},
        {"Values",
         {{"Name ", before.at("Values").at("Name ")},
          {" ", before.at("Values").at(" ")},
          {"@", before.at("Values").at("@")}}},
        {"Vendorx ", {}},
        {"Blank ", {}},
        {"Blank \\Key ", {{"v", before.at("Blank \\Key ").at("v")}}},
    };
    test::ExpectSameTree(saved, savedExpected);
}

// String data that is not clean UTF-16 is backed up as its bytes, the "unchanged since"
// check compares the bytes, and a restore gives back the same bytes, but for the NUL the
// registry editor appends to string data without one.
TEST_P(FixExact, StringDataThatIsNotCleanTextComesBackByteForByte) {
    const std::string values = kTop + "\\Unclean";
    test::SeedValues(store_, values, test::UncleanStringValues());
    const test::TTreeState before = test::WalkTree(store_, values);
    std::vector<TFixRow> rows;
    for (const test::TSeedValue& v : test::UncleanStringValues())
        rows.push_back(ExactRow(values, v.name, false));

    const TFixSummary summary = RunFix(rows, Options());
    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Outcomes, std::vector<TFixOutcome>(rows.size(), TFixOutcome::Removed));
    EXPECT_TRUE(test::WalkTree(store_, values)[""].empty());
    const std::string text = test::EntriesText(summary.EntriesFile);
    EXPECT_NE(text.find("\"OddLength\"=hex(1):61,00,62,00,00,00,7A\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"NoNulExpand\"=hex(2):25,00,58,00,25,00\r\n"), std::string::npos) << text;
    test::TTreeState expected = before;
    for (const test::TSeedValue& v : test::AsRegeditImports(test::UncleanStringValues()))
        expected[""][v.name] = {v.type, v.data};
    test::ExpectSameTree(test::RestoredFromBackup(summary.EntriesFile, values), expected);
}

// String data the registry editor cannot import as it is (one byte crashes Wine's editor,
// an odd length after a character loses its last byte) is not backed up, so it stays.
TEST_P(FixExact, StringDataTheEditorCannotRestoreIsLeft) {
    const std::string values = kTop + "\\Unrestorable";
    test::SeedValues(store_, values, test::UnrestorableStringValues());
    test::SeedValues(store_, kTop + "\\Holds", test::UnrestorableStringValues());
    const test::TTreeState before = test::WalkTree(store_, kTop);
    std::vector<TFixRow> rows;
    for (const test::TSeedValue& v : test::UnrestorableStringValues())
        rows.push_back(ExactRow(values, v.name, false));
    rows.push_back(ExactRow(kTop + "\\Holds", {}, true));

    const TFixSummary summary = RunFix(rows, Options());
    EXPECT_EQ(summary.Outcomes, std::vector<TFixOutcome>(rows.size(), TFixOutcome::Left));
    EXPECT_EQ(summary.Reasons[0], "not backed up: the registry editor cannot restore this value "
                                  "(string data of odd length)");
    EXPECT_EQ(test::WalkTree(store_, kTop), before);
}

// A class of the current user's (HKEY_CURRENT_USER\Software\Classes) is backed up where it
// lives, not as HKEY_CLASSES_ROOT, whose restore would write it machine-wide once the key
// is gone; a machine's class under HKEY_LOCAL_MACHINE\Software\Classes; the current user's
// keys under HKEY_USERS\<SID>, so that a restore run as another user writes them back here.
TEST_P(FixExact, KeysAreBackedUpUnderTheHiveThatHoldsThem) {
    const std::string userClass = "HKEY_CURRENT_USER\\Software\\Classes\\" + std::string(kClass);
    const std::string machineClass =
        "HKEY_LOCAL_MACHINE\\Software\\Classes\\" + std::string(kClass);
    test::SeedValues(store_, userClass, {{"", kRegSz, Wide("user's\0"sv)}});
    test::SeedValues(store_, userClass + "\\shell", {{"x", kRegDword, RegBytes{1, 0, 0, 0}}});
    test::SeedValues(store_, machineClass, {{"", kRegSz, Wide("machine's\0"sv)}});
    test::SeedValues(store_, kTop, {{"Run", kRegSz, Wide("C:\\TavenquistMissing\\r.exe\0"sv)}});
    const test::TTreeState userBefore = test::WalkTree(store_, userClass);
    const test::TTreeState machineBefore = test::WalkTree(store_, machineClass);

    const std::string classRow = "HKEY_CLASSES_ROOT\\" + std::string(kClass);
    TFixSummary summary =
        RunFix({ExactRow(classRow, {}, true), ExactRow(kTop, "Run", false)}, Options());
    ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
    EXPECT_EQ(summary.Outcomes,
              (std::vector<TFixOutcome>{TFixOutcome::Removed, TFixOutcome::Removed}));
    EXPECT_FALSE(test::KeyExists(store_, userClass));
    EXPECT_EQ(test::WalkTree(store_, machineClass), machineBefore);

    // Entries.reg names the user's hive below HKEY_USERS, never HKEY_CLASSES_ROOT or
    // HKEY_CURRENT_USER.
    const std::string text = test::EntriesText(summary.EntriesFile);
    EXPECT_EQ(text.find("[HKEY_CLASSES_ROOT"), std::string::npos) << text;
    EXPECT_EQ(text.find("[HKEY_CURRENT_USER"), std::string::npos) << text;
    ASSERT_EQ(summary.RealKeys.size(), 2u);
    const std::string prefix = "HKEY_USERS\\";
    EXPECT_EQ(summary.RealKeys[0].rfind(prefix, 0), 0u) << summary.RealKeys[0];
    const std::string sid = summary.RealKeys[0].substr(
        prefix.size(), summary.RealKeys[0].find('\\', prefix.size()) - prefix.size());
    EXPECT_EQ(summary.RealKeys[0], prefix + sid + "\\Software\\Classes\\" + std::string(kClass));
    EXPECT_NE(text.find("[" + prefix + sid + "\\Software\\Classes\\" + std::string(kClass) + "\\]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[" + prefix + sid + "\\Software\\TavenquistExactTest]"), std::string::npos)
        << text;
    // Restored alone, the user's class comes back as the user's.
    test::ExpectSameTree(test::RestoredFromBackup(summary.EntriesFile, userClass), userBefore);
    EXPECT_TRUE(test::RestoredFromBackup(summary.EntriesFile, machineClass).empty());

    // With no user's class left, HKEY_CLASSES_ROOT shows the machine's, and that is where
    // it goes.
    summary = RunFix({ExactRow(classRow, {}, true)}, Options());
    EXPECT_EQ(summary.Outcomes, std::vector<TFixOutcome>{TFixOutcome::Removed});
    EXPECT_EQ(summary.RealKeys[0], machineClass);
    EXPECT_FALSE(test::KeyExists(store_, machineClass));
    test::ExpectSameTree(test::RestoredFromBackup(summary.EntriesFile, machineClass),
                         machineBefore);
}

INSTANTIATE_TEST_SUITE_P(Stores, FixExact, ::testing::ValuesIn(test::AvailableStores()),
                         test::StoreKindName);

// A store that refuses to delete some values, as a registry key with a stricter access
// list does: the row's change fails after its backup.
class RefusingStore : public MemoryRegistryStore {
public:
    RegResult DeleteValue(RegKey key, std::string_view name) override {
        if (name.rfind("Locked", 0) == 0) return kErrorAccessDenied;
        return MemoryRegistryStore::DeleteValue(key, name);
    }
};

// A row whose change failed stays as it was, is counted as left only, and says why.
TEST(FixRunnerOutcomes, ARowWhoseChangeFailsIsLeftWithItsReason) {
    auto store = std::make_shared<RefusingStore>();
    test::SeedValues(store, kTop,
                     {{"Locked", kRegSz, Wide("C:\\TavenquistMissing\\l.exe\0"sv)},
                      {"Free", kRegSz, Wide("C:\\TavenquistMissing\\f.exe\0"sv)}});
    TempFolder backups;
    const TFixOptions options = test::IsolatedFixOptions(backups.Path(), kMarker, store);
    const TFixSummary summary =
        RunFix({ExactRow(kTop, "Locked", false), ExactRow(kTop, "Free", false)}, options);
    EXPECT_EQ(summary.Outcomes,
              (std::vector<TFixOutcome>{TFixOutcome::Left, TFixOutcome::Removed}));
    EXPECT_EQ(summary.Left, 1);
    EXPECT_EQ(summary.Removed, 1);
    EXPECT_EQ(summary.Repaired, 0);
    EXPECT_EQ(summary.Reasons[0], "not removed: the value could not be deleted");
    EXPECT_EQ(summary.Reasons[1], "");
    EXPECT_EQ(test::WalkTree(store, kTop)[""].count("Locked"), 1u);
}

TEST(FixRows, CarryTheExactNamesOfEachFinding) {
    TNewItem value;
    value.Key = "HKEY_CURRENT_USER\\Software\\Run";
    value.Entry = "App";
    value.ExactKey = "HKEY_CURRENT_USER\\Software\\Run";
    value.ExactEntry = "App ";
    TNewItem key;
    key.Key = "HKEY_CURRENT_USER\\Software\\Vendor";
    key.Entry = std::string(kMarker);
    key.ExactKey = "HKEY_CURRENT_USER\\Software\\Vendor ";
    key.WholeKey = true;
    TNewItem shownOnly;
    shownOnly.Key = "HKEY_CURRENT_USER\\Software\\Old";
    shownOnly.Entry = "@";
    const std::vector<TFixRow> rows = FixRowsOf({value, key, shownOnly});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].Exact);
    EXPECT_EQ(rows[0].ExactEntry, "App ");
    EXPECT_FALSE(rows[0].WholeKey);
    EXPECT_TRUE(rows[1].Exact);
    EXPECT_EQ(rows[1].ExactKey, key.ExactKey);
    EXPECT_TRUE(rows[1].WholeKey);
    EXPECT_FALSE(rows[2].Exact);
    EXPECT_EQ(rows[2].Key, shownOnly.Key);
}

} // namespace
} // namespace tq
