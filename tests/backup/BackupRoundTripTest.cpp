// Back up, remove, restore: the registry ends up exactly as before (types and bytes), for
// every value type and for names outside ASCII. The memory store restores through the
// .reg reader; the Windows build restores the real registry with the real regedit.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "backup/BackupCatalog.h"
#include "backup/BackupRestorer.h"
#include "backup/BackupTool.h"
#include "registry/RegistryStores.h"

namespace tq {
namespace {

using test::TempFolder;

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
constexpr std::string_view kTreeKey = "Software\\TavenquistBackupTest\\Tree";
constexpr std::string_view kValuesKey = "Software\\TavenquistBackupTest\\Values";
const std::string kTop = "HKEY_CURRENT_USER\\Software\\TavenquistBackupTest";

void DeleteScratch(const std::shared_ptr<RegistryStore>& store) {
    test::DeleteTree(store, "HKEY_CURRENT_USER\\Software\\TavenquistBackupTest");
}

// Seeds the scratch key, backs it up and removes it (one subtree whole, the other value by
// value), checks it is gone and hands back the backup folder and the state before.
void BackUpAndRemove(const std::shared_ptr<RegistryStore>& store, const std::string& backups,
                     std::string& folder, test::TTreeState& before) {
    DeleteScratch(store);
    test::SeedScratchTree(store, kTop + "\\Tree");
    test::SeedValues(store, kTop + "\\Values", test::EveryKindValues());
    before = test::WalkTree(store, kTop);
    ASSERT_EQ(before.size(), 8u);

    TBackupTool tool(store);
    tool.SetUseRegedit4(false);
    ASSERT_TRUE(tool.BeginBackup(backups, "round trip", "Tavenquist", "1.0", 1))
        << tool.ErrorText();
    folder = tool.BackupFolder();
    ASSERT_TRUE(tool.BackupKey(kRoot, kTreeKey));
    ASSERT_TRUE(tool.RemoveKeyTree(kRoot, kTreeKey));
    for (const test::TSeedValue& v : test::EveryKindValues()) {
        const std::string name = v.name.empty() ? "@" : v.name;
        ASSERT_TRUE(tool.BackupValue(kRoot, kValuesKey, name)) << name;
        ASSERT_TRUE(tool.RemoveValue(kRoot, kValuesKey, name)) << name;
    }
    const test::TTreeState removed = test::WalkTree(store, kTop);
    const test::TTreeState expected = {{"", {}}, {"Values", {}}};
    ASSERT_EQ(removed, expected);
}

TEST(BackupRoundTrip, MemoryStoreComesBackExactly) {
    auto store = std::make_shared<MemoryRegistryStore>();
    TempFolder temp;
    std::string folder;
    test::TTreeState before;
    BackUpAndRemove(store, temp.Path(), folder, before);
    if (HasFatalFailure()) return;

    std::string error;
    ASSERT_TRUE(ImportRegFile(*store, folder + "Entries.reg", error)) << error;
    EXPECT_EQ(test::WalkTree(store, kTop), before);
}

#ifdef _WIN32
// The real registry under Wine (or Windows), restored by the registry editor itself, as
// the backup manager starts it.
TEST(BackupRoundTrip, RealRegistryComesBackExactlyThroughRegedit) {
    std::shared_ptr<RegistryStore> store = DefaultRegistryStore();
    TempFolder temp;
    std::string folder;
    test::TTreeState before;
    BackUpAndRemove(store, temp.Path(), folder, before);
    if (HasFatalFailure()) {
        DeleteScratch(store);
        return;
    }

    const TRestoreOutcome outcome =
        RestoreBackup(TBackupCatalog(temp.Path()), {TBackupCatalog::ReadInfo(folder), {}}, 0);
    EXPECT_TRUE(outcome.Restored) << outcome.Error;
    EXPECT_EQ(outcome.Notice, "");
    const test::TTreeState after = test::WalkTree(store, kTop);
    test::ExpectSameTree(after, before);
    DeleteScratch(store);
}
#endif

} // namespace
} // namespace tq
