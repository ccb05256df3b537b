// Removal and repair only touch what the backup holds unchanged, and report only what
// really happened.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "backup/BackupTool.h"
#include "registry/RegistryStores.h"

namespace tq {
namespace {

using namespace std::string_view_literals;
using test::Raw;
using test::StoreKind;
using test::TempFolder;
using test::Wide;

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
constexpr std::string_view kKey = "Software\\TavenquistBackupTest\\Safety";
const std::string kRooted = "HKEY_CURRENT_USER\\Software\\TavenquistBackupTest\\Safety";

void DeleteScratch(const std::shared_ptr<RegistryStore>& store) {
    test::DeleteTree(store, "HKEY_CURRENT_USER\\Software\\TavenquistBackupTest");
}

class BackupSafety : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        DeleteScratch(store_);
        test::SeedValues(store_, kRooted,
                         {{"", kRegSz, Wide("old default\0"sv)},
                          {"Sz", kRegSz, Wide("C:\\old\\a.exe\0"sv)},
                          {"Expand", kRegExpandSz, Wide("%X%\\a.exe\0"sv)},
                          {"Multi", kRegMultiSz, Wide("a\0b\0\0"sv)},
                          {"Dword", kRegDword, RegBytes{1, 0, 0, 0}},
                          {"None", kRegNone, RegBytes{9}}});
        test::SeedValues(store_, kRooted + "\\Sub\\Deeper", {{"v", kRegSz, Wide("1\0"sv)}});
        ASSERT_TRUE(tool_.BeginBackup(temp_.Path(), "d", "Tavenquist", "1.0", 1));
    }
    void TearDown() override { DeleteScratch(store_); }

    test::TValueState Value(std::string_view key, std::string_view name) {
        return test::WalkTree(store_, key)[""][std::string(name)];
    }
    void Put(std::string_view key, std::string_view name, std::uint32_t type, RegBytes data) {
        test::SeedValues(store_, key, {{std::string(name), type, std::move(data)}});
    }

    std::shared_ptr<RegistryStore> store_ = GetParam().make();
    TempFolder temp_;
    TBackupTool tool_{store_};
};

TEST_P(BackupSafety, NothingIsRemovedOrRepairedWithoutABackup) {
    const test::TTreeState before = test::WalkTree(store_, kRooted);
    EXPECT_FALSE(tool_.RemoveValue(kRoot, kKey, "Sz"));
    EXPECT_FALSE(tool_.RepairValue(kRoot, kKey, "C:\\new\\a.exe", "Sz"));
    EXPECT_FALSE(tool_.RemoveKeyTree(kRoot, kKey));
    // A value backup does not cover its key, nor a neighbour value.
    ASSERT_TRUE(tool_.BackupValue(kRoot, kKey, "Expand"));
    EXPECT_FALSE(tool_.RemoveKeyTree(kRoot, kKey));
    EXPECT_FALSE(tool_.RemoveValue(kRoot, kKey, "Sz"));
    EXPECT_EQ(test::WalkTree(store_, kRooted), before);
}

TEST_P(BackupSafety, BackedUpValuesOfEveryTypeAreRemoved) {
    for (const char* name : {"Sz", "Expand", "Multi", "Dword", "None", "@"}) {
        ASSERT_TRUE(tool_.BackupValue(kRoot, kKey, name)) << name;
        EXPECT_TRUE(tool_.RemoveValue(kRoot, kKey, name)) << name;
        // Gone already: a second removal has nothing to do and says so.
        EXPECT_FALSE(tool_.RemoveValue(kRoot, kKey, name)) << name;
    }
    EXPECT_EQ(test::WalkTree(store_, kRooted)[""].size(), 0u);
}

TEST_P(BackupSafety, AValueChangedAfterItsBackupStays) {
    struct Case {
        const char* name;
        std::uint32_t type;
        RegBytes data;
    };
    const Case cases[] = {
        {"Sz", kRegSz, Wide("C:\\other.exe\0"sv)},   // new data
        {"Expand", kRegSz, Wide("%X%\\a.exe\0"sv)},  // same text, other type
        {"Dword", kRegBinary, RegBytes{1, 0, 0, 0}}, // same bytes, other type
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tool_.BackupValue(kRoot, kKey, c.name)) << c.name;
        Put(kRooted, c.name, c.type, c.data);
        EXPECT_FALSE(tool_.RemoveValue(kRoot, kKey, c.name)) << c.name;
        EXPECT_FALSE(tool_.RepairValue(kRoot, kKey, "C:\\new.exe", c.name)) << c.name;
        EXPECT_EQ(Value(kRooted, c.name), (test::TValueState{c.type, c.data})) << c.name;
    }
}

TEST_P(BackupSafety, RepairKeepsTheTypeAndReadsBack) {
    struct Case {
        const char* name;
        const char* newData;
        test::TValueState after;
    };
    const Case cases[] = {
        {"Sz", "C:\\new\\a.exe", {kRegSz, Wide("C:\\new\\a.exe\0"sv)}},
        {" @ ", "C:\\new\\d.exe", {kRegSz, Wide("C:\\new\\d.exe\0"sv)}},
        {"Expand", "%Y%\\a.exe", {kRegExpandSz, Wide("%Y%\\a.exe\0"sv)}},
        {"Multi", "x\r\ny\r\n", {kRegMultiSz, Wide("x\0y\0\0"sv)}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tool_.BackupValue(kRoot, kKey, c.name)) << c.name;
        EXPECT_TRUE(tool_.RepairValue(kRoot, kKey, c.newData, c.name)) << c.name;
        const std::string name = std::string(c.name) == " @ " ? "" : c.name;
        EXPECT_EQ(Value(kRooted, name), c.after) << c.name;
    }
    // Only the string types can be repaired.
    ASSERT_TRUE(tool_.BackupValue(kRoot, kKey, "Dword"));
    EXPECT_FALSE(tool_.RepairValue(kRoot, kKey, "5", "Dword"));
    EXPECT_EQ(Value(kRooted, "Dword"), (test::TValueState{kRegDword, RegBytes{1, 0, 0, 0}}));
    // A value gone since its backup is not created anew.
    ASSERT_TRUE(tool_.BackupValue(kRoot, kKey, "None"));
    ASSERT_TRUE(tool_.RemoveValue(kRoot, kKey, "None"));
    EXPECT_FALSE(tool_.RepairValue(kRoot, kKey, "x", "None"));
    EXPECT_EQ(test::WalkTree(store_, kRooted)[""].count("None"), 0u);
}

TEST_P(BackupSafety, AKeyTreeIsRemovedWholeWhenUnchanged) {
    ASSERT_TRUE(tool_.BackupKey(kRoot, kKey));
    EXPECT_TRUE(tool_.RemoveKeyTree(kRoot, kKey));
    EXPECT_FALSE(test::KeyExists(store_, kRooted));
    EXPECT_TRUE(test::KeyExists(store_, "HKEY_CURRENT_USER\\Software"));
    // Deleted between backup and removal: nothing to remove, nothing to report.
    EXPECT_FALSE(tool_.RemoveKeyTree(kRoot, kKey));
}

TEST_P(BackupSafety, AKeyDeletedBetweenBackupAndRemovalIsNotCounted) {
    ASSERT_TRUE(tool_.BackupKey(kRoot, kKey));
    TFastRegistry reg(store_);
    ASSERT_TRUE(reg.DeleteKey("\\Software\\TavenquistBackupTest\\Safety"));
    EXPECT_FALSE(tool_.RemoveKeyTree(kRoot, kKey));
}

TEST_P(BackupSafety, WhatTheBackupDoesNotHoldSurvivesAKeyRemoval) {
    ASSERT_TRUE(tool_.BackupKey(kRoot, kKey));
    Put(kRooted + "\\Sub\\New", "n", kRegSz, Wide("new\0"sv)); // a subkey added since
    Put(kRooted, "Added", kRegDword, RegBytes{7, 0, 0, 0});    // a value added since
    Put(kRooted, "Sz", kRegSz, Wide("changed\0"sv));           // a value changed since
    EXPECT_FALSE(tool_.RemoveKeyTree(kRoot, kKey));

    const test::TTreeState left = test::WalkTree(store_, kRooted);
    const test::TTreeState expected = {
        {"", {{"Added", {kRegDword, RegBytes{7, 0, 0, 0}}}, {"Sz", {kRegSz, Wide("changed\0"sv)}}}},
        {"Sub", {}},
        {"Sub\\New", {{"n", {kRegSz, Wide("new\0"sv)}}}},
    };
    EXPECT_EQ(left, expected);
}

// Names are taken exactly: a value really named "@", one named " " and the default value
// are three values, each backed up and removed on its own, and a key holding them all is
// backed up whole.
TEST_P(BackupSafety, ValuesNamedAtOrBlankAreTheirOwnValues) {
    Put(kRooted + "\\Sub", "@", kRegSz, Wide("at\0"sv));
    Put(kRooted + "\\Sub", " ", kRegSz, Wide("blank\0"sv));
    Put(kRooted + "\\Sub", "", kRegSz, Wide("default\0"sv));
    const test::TTreeState before = test::WalkTree(store_, kRooted);
    const TExactName at{"HKEY_CURRENT_USER", std::string(kKey) + "\\Sub", "@"};
    ASSERT_TRUE(tool_.BackupValue(at)) << tool_.FailureText();
    EXPECT_TRUE(tool_.RemoveValue(at)) << tool_.FailureText();
    test::TTreeState expected = before;
    expected["Sub"].erase("@");
    EXPECT_EQ(test::WalkTree(store_, kRooted), expected);

    ASSERT_TRUE(tool_.BackupKey(kRoot, kKey)) << tool_.FailureText();
    EXPECT_TRUE(tool_.RemoveKeyTree(kRoot, kKey)) << tool_.FailureText();
    EXPECT_FALSE(test::KeyExists(store_, kRooted));
    auto restored = std::make_shared<MemoryRegistryStore>();
    std::string error;
    ASSERT_TRUE(ImportRegFile(*restored, tool_.EntriesFile(), error)) << error;
    test::ExpectSameTree(test::WalkTree(restored, kRooted), before);
}

// The "unchanged since" check compares bytes, not the text made of them: two lone
// surrogates both read as U+FFFD, yet the value changed and stays.
TEST_P(BackupSafety, AChangeOnlyTheBytesShowIsAChange) {
    Put(kRooted, "Lone", kRegSz, RegBytes{0x00, 0xD8, 0, 0});
    ASSERT_TRUE(tool_.BackupValue(kRoot, kKey, "Lone"));
    TFastRegistry reg(store_);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kRooted));
    const std::string shown = reg.ReadString("Lone");
    Put(kRooted, "Lone", kRegSz, RegBytes{0x01, 0xD8, 0, 0});
    EXPECT_EQ(reg.ReadString("Lone"), shown);
    EXPECT_FALSE(tool_.RemoveValue(kRoot, kKey, "Lone"));
    EXPECT_EQ(tool_.FailureText(), "the value changed since its backup");
    EXPECT_EQ(Value(kRooted, "Lone"), (test::TValueState{kRegSz, RegBytes{0x01, 0xD8, 0, 0}}));
}

// Without a backup folder (a backups folder that refuses new entries) nothing is backed
// up, so nothing is removed or repaired and nothing is reported done.
TEST_P(BackupSafety, AnUnwritableBackupsFolderChangesNothing) {
    std::shared_ptr<RegistryStore> store = store_;
    test::SeedScratchTree(store, kRooted);
    const test::TTreeState before = test::WalkTree(store, kRooted);
    TBackupTool tool(store);
    EXPECT_FALSE(tool.BeginBackup("Z:\\proc\\", "d", "Tavenquist", "1.0", 1));
    EXPECT_FALSE(tool.BackupKey(kRoot, kKey));
    EXPECT_FALSE(tool.RemoveKeyTree(kRoot, kKey));
    EXPECT_FALSE(tool.BackupValue(kRoot, kKey, "Text"));
    EXPECT_FALSE(tool.RemoveValue(kRoot, kKey, "Text"));
    EXPECT_FALSE(tool.RepairValue(kRoot, kKey, "x", "Text"));
    EXPECT_EQ(test::WalkTree(store, kRooted), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, BackupSafety, ::testing::ValuesIn(test::AvailableStores()),
                         test::StoreKindName);

} // namespace
} // namespace tq
