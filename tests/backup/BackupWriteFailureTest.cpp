// A write that fails part-way through a block (a full disk, a quota) must not leave the
// cut-off block at the end of Entries.reg, in front of the blocks that follow; what was not
// completely written is never removed; and a file that cannot be cut back marks the backup
// incomplete, and its cut-off end is left out of a restore.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "BackupTestSupport.h"
#include "backup/BackupCatalog.h"
#include "backup/BackupTool.h"
#include "backup/RestorePlan.h"
#include "files/IniFile.h"

namespace tq {
namespace {

using namespace std::string_view_literals;
using test::TempFolder;
using test::Wide;

const std::string kKey = "HKEY_CURRENT_USER\\Software\\T";

std::shared_ptr<MemoryRegistryStore> SeededStore() {
    auto store = std::make_shared<MemoryRegistryStore>();
    test::SeedValues(store, kKey,
                     {{"First", kRegSz, Wide("one\0"sv)},
                      {"Big", kRegBinary, RegBytes(4000, 0x5A)},
                      {"Last", kRegDword, RegBytes{3, 0, 0, 0}}});
    return store;
}

std::string FileBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Writes of the n-th block and later put half of it on disk and fail, as a disk that has
// just filled up does.
TRegFileWriter::TFileOps DiskFullFrom(int* writes, int failing) {
    TRegFileWriter::TFileOps ops;
    ops.Write = [writes, failing](platform::TAppendFile& file, std::string_view bytes) {
        if (++*writes < failing) return file.Write(bytes);
        file.Write(bytes.substr(0, bytes.size() / 2));
        return false;
    };
    return ops;
}

TEST(BackupWriteFailure, ACutOffBlockIsRemovedAndItsValueStays) {
    auto store = SeededStore();
    TempFolder temp;
    TBackupTool tool(store);
    tool.SetUseRegedit4(false);
    ASSERT_TRUE(tool.BeginBackup(temp.Path(), "d", "Tavenquist", "1.0", 1));
    ASSERT_TRUE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "First"));
    ASSERT_TRUE(tool.RemoveValue("HKEY_CURRENT_USER", "Software\\T", "First"));
    const std::string before = FileBytes(tool.EntriesFile());

    int writes = 0;
    tool.SetEntriesFileOps(DiskFullFrom(&writes, 1));
    EXPECT_FALSE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "Big"));
    EXPECT_EQ(tool.FailureText(), "the backup file could not be written (is the disk full?)");
    EXPECT_FALSE(tool.Incomplete());
    // The file is as it was before the block: nothing of the cut-off line is left.
    EXPECT_EQ(FileBytes(tool.EntriesFile()), before);
    // Not in the backup, so not removed.
    EXPECT_FALSE(tool.RemoveValue("HKEY_CURRENT_USER", "Software\\T", "Big"));
    EXPECT_EQ(test::WalkTree(store, kKey)[""].count("Big"), 1u);

    // Room again: the backup goes on after the last complete block.
    tool.SetEntriesFileOps({});
    ASSERT_TRUE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "Last"));
    ASSERT_TRUE(tool.RemoveValue("HKEY_CURRENT_USER", "Software\\T", "Last"));
    auto restored = std::make_shared<MemoryRegistryStore>();
    std::string error;
    ASSERT_TRUE(ImportRegFile(*restored, tool.EntriesFile(), error)) << error;
    const test::TTreeState expected = {
        {"", {{"First", {kRegSz, Wide("one\0"sv)}}, {"Last", {kRegDword, RegBytes{3, 0, 0, 0}}}}}};
    EXPECT_EQ(test::WalkTree(restored, kKey), expected);
    EXPECT_FALSE(TBackupCatalog::ReadInfo(tool.BackupFolder()).Incomplete);
}

// A key tree is one block per key: when a later block fails, the tree is not removed.
TEST(BackupWriteFailure, AKeyTreeWithACutOffBlockIsNotRemoved) {
    auto store = SeededStore();
    test::SeedValues(store, kKey + "\\Sub", {{"s", kRegSz, Wide("sub\0"sv)}});
    const test::TTreeState before = test::WalkTree(store, kKey);
    TempFolder temp;
    TBackupTool tool(store);
    tool.SetUseRegedit4(false);
    ASSERT_TRUE(tool.BeginBackup(temp.Path(), "d", "Tavenquist", "1.0", 1));
    const std::string head = FileBytes(tool.EntriesFile());
    int writes = 0;
    tool.SetEntriesFileOps(DiskFullFrom(&writes, 2)); // the subkey's block goes, its parent's not
    EXPECT_FALSE(tool.BackupKey("HKEY_CURRENT_USER", "Software\\T"));
    EXPECT_FALSE(tool.RemoveKeyTree("HKEY_CURRENT_USER", "Software\\T"));
    EXPECT_EQ(test::WalkTree(store, kKey), before);
    const std::string text = DecodeRegFileText(FileBytes(tool.EntriesFile()));
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\T\\Sub\\]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[HKEY_CURRENT_USER\\Software\\T\\]"), std::string::npos) << text;
    RegFileContent content;
    std::string error;
    EXPECT_TRUE(ParseRegText(FileBytes(tool.EntriesFile()), "Entries.reg", content, error))
        << error;
    EXPECT_GT(FileBytes(tool.EntriesFile()).size(), head.size());
}

// When the cut-off block cannot be removed either, Index.dat says the backup is
// incomplete, nothing more is backed up (so nothing more is removed), and the backup
// manager restores it only when asked to.
TEST(BackupWriteFailure, AFileThatCannotBeCutBackMarksTheBackupIncomplete) {
    auto store = SeededStore();
    TempFolder temp;
    TBackupTool tool(store);
    tool.SetUseRegedit4(false);
    ASSERT_TRUE(tool.BeginBackup(temp.Path(), "d", "Tavenquist", "1.0", 1));
    int writes = 0;
    TRegFileWriter::TFileOps ops = DiskFullFrom(&writes, 1);
    ops.Truncate = [](platform::TAppendFile&, std::uint64_t) { return false; };
    tool.SetEntriesFileOps(ops);
    EXPECT_FALSE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "Big"));
    EXPECT_TRUE(tool.Incomplete());
    EXPECT_NE(tool.FailureText().find("marked incomplete"), std::string::npos)
        << tool.FailureText();
    EXPECT_EQ(ReadIniString(tool.IndexFile(), "Header", "Incomplete"), "True");

    tool.SetEntriesFileOps({});
    EXPECT_FALSE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "Last"));
    EXPECT_FALSE(tool.RemoveValue("HKEY_CURRENT_USER", "Software\\T", "Last"));
    EXPECT_EQ(test::WalkTree(store, kKey)[""].size(), 3u);

    const TBackupInfo info = TBackupCatalog::ReadInfo(tool.BackupFolder());
    EXPECT_TRUE(info.Incomplete);
    EXPECT_NE(TBackupCatalog::RestoreRefusal(info, {}).find("incomplete"), std::string::npos);
    EXPECT_EQ(TBackupCatalog::RestoreRefusal(info, {.Incomplete = true}), "");
    // The file's blocks tell what is complete: the cut-off one is a torn last block, left out
    // without the user's leave. It was the only one, and its value was never changed.
    const TRestorePlan plan = PlanRestore(info, {});
    EXPECT_EQ(plan.Error, "");
    EXPECT_FALSE(plan.Import);
    EXPECT_EQ(plan.Notice, "1 of 1 block is left out: the last block of "
                           "[HKEY_CURRENT_USER\\Software\\T] is cut off");
}

#ifndef _WIN32
// The real thing in the Linux build: a file-size limit makes the system write only part of
// a block. In a child process, so that the limit stays there.
TEST(BackupWriteFailure, AFileSizeLimitCutsABlockThatIsThenRemoved) {
    auto store = SeededStore();
    TempFolder temp;
    const std::string sizeFile = temp / "size.txt";
    std::string entries;
    {
        TBackupTool probe(store);
        probe.SetUseRegedit4(false);
        ASSERT_TRUE(probe.BeginBackup(temp.Path(), "d", "Tavenquist", "1.0", 1));
        ASSERT_TRUE(probe.BackupValue("HKEY_CURRENT_USER", "Software\\T", "First"));
        entries = probe.EntriesFile();
    }
    // The head and the first block fit; the large block's start does too, its rest does not.
    const std::uint64_t limit = FileBytes(entries).size() + 600;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of ending us
        rlimit rl{};
        rl.rlim_cur = rl.rlim_max = limit;
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(10);
        TBackupTool tool(store);
        tool.SetUseRegedit4(false);
        if (!tool.BeginBackup(temp.Path(), "d", "Tavenquist", "1.0", 1)) _exit(11);
        if (!tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "First")) _exit(12);
        if (tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "Big")) _exit(13);
        if (tool.RemoveValue("HKEY_CURRENT_USER", "Software\\T", "Big")) _exit(14);
        if (tool.Incomplete()) _exit(15);
        platform::WriteWholeFile(sizeFile, tool.EntriesFile());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::string childEntries = FileBytes(sizeFile);
    const std::string text = DecodeRegFileText(FileBytes(childEntries));
    EXPECT_EQ(text.find("\"Big\""), std::string::npos) << "a cut-off block is left";
    EXPECT_NE(text.find("\"First\"=\"one\""), std::string::npos) << text;
    EXPECT_LT(FileBytes(childEntries).size(), limit);
    RegFileContent content;
    std::string error;
    EXPECT_TRUE(ParseRegText(FileBytes(childEntries), "Entries.reg", content, error)) << error;
}
#endif

} // namespace
} // namespace tq
