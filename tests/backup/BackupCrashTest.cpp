// A Fix killed at any byte of Entries.reg: every block ends in a trailer that proves it
// complete, and a restore imports exactly the complete blocks. A cut block (its item was
// never changed) is left out with a notice, so it can never overwrite the live value with a
// part of its data; damage anywhere else needs the user's leave. Old files without
// trailers restore whole, as they always did.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "backup/BackupCatalog.h"
#include "backup/BackupTool.h"
#include "backup/RestoreCheck.h"
#include "backup/RestorePlan.h"

namespace tq {
namespace {

using namespace std::string_view_literals;
using test::TempFolder;
using test::Wide;

const std::string kTop = "HKEY_CURRENT_USER\\Software\\T";

std::shared_ptr<MemoryRegistryStore> Seeded() {
    auto store = std::make_shared<MemoryRegistryStore>();
    test::SeedValues(store, kTop,
                     {{"First", kRegSz, Wide("C:\\gone\\first.exe\0"sv)},
                      {"Big", kRegBinary, RegBytes(3000, 0xA5)},
                      {"Last", kRegSz, Wide("C:\\gone\\last.exe\0"sv)},
                      {"Stays", kRegDword, RegBytes{1, 0, 0, 0}}});
    test::SeedValues(store, kTop + "\\Stale", {{"a", kRegSz, Wide("x\0"sv)}});
    test::SeedValues(store, kTop + "\\Stale\\Sub", {{"b", kRegDword, RegBytes{2, 0, 0, 0}}});
    return store;
}

// The process dies: nothing after the cut runs.
struct TKilled {};

// Entries.reg's writes reach the disk up to byte cut of the file; there the process dies.
TRegFileWriter::TFileOps KilledAtByte(std::uint64_t cut) {
    auto written = std::make_shared<std::uint64_t>(0);
    TRegFileWriter::TFileOps ops;
    ops.Write = [written, cut](platform::TAppendFile& file, std::string_view bytes) {
        if (*written + bytes.size() <= cut) {
            *written += bytes.size();
            return file.Write(bytes) && file.FlushToDisk();
        }
        file.Write(bytes.substr(0, cut - *written));
        throw TKilled{};
    };
    return ops;
}

// Fix's order of work over the seeded items, each backed up and then removed; with a cut,
// until the process dies. The backup's folder.
std::string RunFix(const std::shared_ptr<MemoryRegistryStore>& store, const std::string& backups,
                   std::uint64_t cut = UINT64_MAX) {
    TBackupTool tool(store);
    tool.SetUseRegedit4(false);
    tool.SetEntriesFileOps(KilledAtByte(cut));
    EXPECT_TRUE(tool.BeginBackup(backups, "d", "Tavenquist", "1.0", 1));
    try {
        for (const char* value : {"First", "Big"}) {
            EXPECT_TRUE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", value));
            EXPECT_TRUE(tool.RemoveValue("HKEY_CURRENT_USER", "Software\\T", value));
        }
        EXPECT_TRUE(tool.BackupKey("HKEY_CURRENT_USER", "Software\\T\\Stale"));
        EXPECT_TRUE(tool.RemoveKeyTree("HKEY_CURRENT_USER", "Software\\T\\Stale"));
        EXPECT_TRUE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "Last"));
        EXPECT_TRUE(tool.RemoveValue("HKEY_CURRENT_USER", "Software\\T", "Last"));
    } catch (const TKilled&) {
    }
    return tool.BackupFolder();
}

// The registry editor's import of the plan's file, into the registry it restores.
void Import(const TRestorePlan& plan, const std::shared_ptr<MemoryRegistryStore>& store) {
    std::string error;
    ASSERT_TRUE(ImportRegFile(*store, plan.ImportFile, error)) << error;
    EXPECT_TRUE(RegistryHoldsEntries(store, plan.Content, error)) << error;
}

class BackupCrash : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = Seeded();
        full_ = test::EntriesText(RunFix(store, temp_.Folder("Full")) + "Entries.reg");
    }

    // The byte of Entries.reg (UTF-16LE after its byte order mark, every character here
    // ASCII) at which the text found after the n-th occurrence of marker begins, moved by
    // shift bytes.
    std::uint64_t ByteAt(std::string_view marker, std::int64_t shift, int occurrence = 1) const {
        size_t at = std::string::npos;
        for (int i = 0; i < occurrence; ++i)
            at = full_.find(marker, at == std::string::npos ? 0 : at + 1);
        EXPECT_NE(at, std::string::npos) << marker;
        return 2 + 2 * static_cast<std::uint64_t>(at) + static_cast<std::uint64_t>(shift);
    }

    TempFolder temp_;
    std::string full_;
};

TEST_F(BackupCrash, AKillAtAnyByteRestoresExactlyTheCompleteBlocks) {
    const std::string stale = "[HKEY_CURRENT_USER\\Software\\T\\Stale\\Sub\\]";
    struct Case {
        const char* where;
        std::uint64_t cut;
        const char* notice; // what the restore leaves out
    } cases[] = {
        {"inside a hex list", ByteAt("\"Big\"=hex:", 2 * 300),
         "1 of 2 blocks is left out: the last block of [HKEY_CURRENT_USER\\Software\\T] is cut "
         "off"},
        // Half of a UTF-16 character.
        {"inside a hex list, mid-character", ByteAt("\"Big\"=hex:", 2 * 301 + 1),
         "1 of 2 blocks is left out: the last block of [HKEY_CURRENT_USER\\Software\\T] is cut "
         "off"},
        {"inside a quoted string", ByteAt("\"Last\"=\"C:", 2 * 8),
         "1 of 5 blocks is left out: the last block of [HKEY_CURRENT_USER\\Software\\T] is cut "
         "off"},
        {"inside a key line", ByteAt(stale, 2 * 20),
         "1 of 3 blocks is left out: the last block is cut off"},
        {"inside a trailer", ByteAt(";@block", 2 * 30, 2),
         "1 of 2 blocks is left out: the last block of [HKEY_CURRENT_USER\\Software\\T] is cut "
         "off"},
        {"right after a trailer", ByteAt(stale, -2 * 2), ""},
        {"after the last trailer", 2 + 2 * full_.size(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto store = Seeded();
        const test::TTreeState before = test::WalkTree(store, kTop);
        const std::string folder = RunFix(store, temp_.Folder(c.where), c.cut);
        const test::TTreeState killed = test::WalkTree(store, kTop);
        EXPECT_NE(killed, before); // the kill came after a removal

        const TRestorePlan plan = PlanRestore(TBackupCatalog::ReadInfo(folder), {});
        ASSERT_TRUE(plan.Import) << plan.Error;
        EXPECT_EQ(plan.Notice, c.notice);
        EXPECT_EQ(plan.TemporaryCopy, std::string(c.notice) != "");
        Import(plan, store);
        // Everything removed is back, and the item whose block was cut, never removed,
        // keeps its live data (Big: not a third of it).
        EXPECT_EQ(test::WalkTree(store, kTop), before);
        EndRestore(plan);
        EXPECT_EQ(test::FileNames(folder), (std::vector<std::string>{"Entries.reg", "Index.dat"}));
    }
}

// A block that does not match its trailer in the middle of the file is damage, not a cut:
// the restore needs the user's leave and then brings back every complete block.
TEST_F(BackupCrash, DamageBeforeTheEndNeedsLeaveAndThenRestoresTheCompleteBlocks) {
    auto store = Seeded();
    const test::TTreeState before = test::WalkTree(store, kTop);
    const std::string folder = RunFix(store, temp_.Folder("Damaged"));
    // One hex digit of Big's data changed: it would import as other bytes.
    std::string text = full_;
    const size_t digit = text.find("\"Big\"=hex:") + 40;
    ASSERT_EQ(text[digit], 'A');
    text[digit] = 'B';
    ASSERT_TRUE(platform::WriteWholeFile(folder + "Entries.reg", EncodeRegFileText(text)));
    const TBackupInfo info = TBackupCatalog::ReadInfo(folder);

    std::string why;
    const TRestorePermission needed = RestoreNeeds(info, why);
    EXPECT_FALSE(needed.Offline);
    EXPECT_TRUE(needed.Incomplete);
    const std::string damage =
        "it is damaged: 1 of 5 blocks is left out: a block of [HKEY_CURRENT_USER\\Software\\T] "
        "does not match its trailer (damaged) (ask for it explicitly to restore the 4 complete "
        "blocks it holds)";
    EXPECT_EQ(why, damage);
    const TRestorePlan refused = PlanRestore(info, {});
    EXPECT_FALSE(refused.Import);
    EXPECT_EQ(refused.Error, damage);

    const TRestorePlan plan = PlanRestore(info, needed);
    ASSERT_TRUE(plan.Import) << plan.Error;
    Import(plan, store);
    test::TTreeState expected = before;
    expected[""].erase("Big");
    EXPECT_EQ(test::WalkTree(store, kTop), expected);
    EndRestore(plan);
}

// Backups written before blocks had trailers are imported whole, as before, and one that
// reads as damaged is refused whole, as before.
TEST_F(BackupCrash, AFileWithoutTrailersIsRestoredWholeAsBefore) {
    std::string legacy;
    for (size_t start = 0, end = 0; start < full_.size(); start = end + 2) {
        end = std::min(full_.find("\r\n", start), full_.size());
        const std::string line = full_.substr(start, end - start);
        if (line.rfind("; Block trailers", 0) != 0 && line.rfind(";@block", 0) != 0)
            legacy += line + "\r\n";
    }
    auto store = Seeded();
    const test::TTreeState before = test::WalkTree(store, kTop);
    const std::string folder = RunFix(store, temp_.Folder("Legacy"));
    ASSERT_TRUE(platform::WriteWholeFile(folder + "Entries.reg", EncodeRegFileText(legacy)));
    const TRestorePlan plan = PlanRestore(TBackupCatalog::ReadInfo(folder), {});
    ASSERT_TRUE(plan.Import) << plan.Error;
    EXPECT_EQ(plan.ImportFile, folder + "Entries.reg");
    EXPECT_EQ(plan.Notice, "");
    Import(plan, store);
    EXPECT_EQ(test::WalkTree(store, kTop), before);

    const std::string cut = legacy.substr(0, legacy.find("\"Last\"=\"C:") + 8);
    ASSERT_TRUE(platform::WriteWholeFile(folder + "Entries.reg", EncodeRegFileText(cut)));
    const TRestorePlan refused = PlanRestore(TBackupCatalog::ReadInfo(folder), {});
    EXPECT_FALSE(refused.Import);
    EXPECT_EQ(refused.Error.rfind("its registry data is damaged: ", 0), 0u) << refused.Error;
}

// A backup folder whose Index.dat is missing or was cut off before its header (the disk
// filled while it was written) is listed as damaged under its folder name, and restored
// only when asked for.
TEST(BackupCatalogDamage, AFolderWithoutAUsableIndexIsListedAsDamaged) {
    TempFolder temp;
    const std::string backups = temp.Folder("Backups");
    struct Case {
        const char* folder;
        const char* index; // nullptr: none
        bool listed;
        bool damaged;
    } cases[] = {
        {"00001A", "", true, true},
        {"00001B", "[Header]\r\nProgVersion=1.0\r\nSynt", true, true},
        {"00001C", nullptr, true, true},
        {"00001D", "[Header]\r\nText=old\r\n", true, false},
        {"NotOurs", nullptr, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::MakeDirectory(backups + c.folder));
        if (c.index) {
            ASSERT_TRUE(platform::WriteWholeFile(backups + c.folder + "\\Index.dat", c.index));
        }
    }
    const std::vector<TBackupInfo> list = TBackupCatalog(backups).List();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = backups + c.folder + "\\";
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const TBackupInfo& b) { return b.Folder == folder; });
        ASSERT_EQ(it != list.end(), c.listed);
        if (!c.listed) continue;
        EXPECT_EQ(it->Damaged, c.damaged);
        if (!c.damaged) continue;
        EXPECT_EQ(it->Description,
                  "Damaged backup " + std::string(c.folder) + " (no usable Index.dat)");
        EXPECT_NE(TBackupCatalog::RestoreRefusal(*it, {}).find("Index.dat"), std::string::npos);
        EXPECT_EQ(TBackupCatalog::RestoreRefusal(*it, {.Incomplete = true}), "");
    }
}

} // namespace
} // namespace tq
