// tavenquist-cli backups: listing, viewing and removing backup folders by their ID.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/BackupBlocks.h"
#include "cli/CliProcess.h"
#include "registry/RegFile.h"
#include "support/TestText.h"

namespace tq {
namespace {

using test::CliProgram;
using test::CliResult;
using test::Contains;

// Drives the built console program's backups command against backup folders written straight into
// its program folder, checking exit code, standard output, standard error and what is left on
// disk. MakeBackup lays out each folder with kEntries as its Entries.reg, and tests that need
// other registry text overwrite that file afterwards. Rejected command lines must exit with 2,
// print nothing to standard output and leave the backup in place. A damaged backup and a restore
// the registry does not read back both exit with 1.
constexpr const char* kEntries = "Windows Registry Editor Version 5.00\r\n"
                                 "\r\n"
                                 "[HKEY_LOCAL_MACHINE\\Software\\Acme]\r\n"
                                 "\"Caf\xC3\xA9\"=\"C:\\\\gone.exe\"\r\n";

// Each test gets its own CliProgram, so its Backups folder starts empty.
class BackupsCommandTest : public ::testing::Test {
protected:
    // A backup folder as Fix leaves it: Index.dat and the UTF-16 Entries.reg.
    std::string MakeBackup(const std::string& id, const std::string& description) {
        const std::string folder = cli_.Folder().Path() + "Backups\\" + id + "\\";
        // The result is not checked because the folder can already exist; in ListViewAndRemove the
        // program has run once before the first backup is made.
        platform::MakeDirectory(cli_.Folder().Path() + "Backups"); // made at the first run
        // The folder path ends with a backslash, which substr drops before the folder is created.
        EXPECT_TRUE(platform::MakeDirectory(folder.substr(0, folder.size() - 1)));
        // Text and DateTime reappear verbatim as the third and second columns of a list line.
        EXPECT_TRUE(platform::WriteWholeFile(folder + "Index.dat",
                                             "[Header]\r\nText=" + description +
                                                 "\r\nDateTime=2026-12-14 07:00\r\n"));
        EXPECT_TRUE(platform::WriteWholeFile(folder + "Entries.reg", EncodeRegFileText(kEntries)));
        return folder;
    }

    CliProgram cli_;
};

TEST_F(BackupsCommandTest, BadUsageAndUnknownIdsExitWithTwo) {
    MakeBackup("00001A", "first");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The last case shows that an ID naming a path outside Backups is treated as an unknown ID,
    // not as a folder to remove.
    const Case cases[] = {
        {{"backups"}, "needs 'list', 'view', 'restore' or 'remove'"},
        {{"backups", "show"}, "unknown subcommand 'show'"},
        {{"backups", "list", "00001A"}, "list takes no ID"},
        {{"backups", "view"}, "view needs one backup ID"},
        {{"backups", "view", "00001A", "00001A"}, "view needs one backup ID"},
        {{"backups", "remove"}, "remove needs a backup ID"},
        {{"backups", "restore", "--all"}, "unknown option '--all'"},
        {{"backups", "view", "00009Z"}, "no backup with the ID '00009Z'"},
        {{"backups", "remove", "00001A", "..\\Data"}, "no backup with the ID '..\\Data'"},
    };
    for (const Case& c : cases) {
        // The last argument names the failing case in the test output.
        SCOPED_TRACE(c.args.back());
        CliResult result = cli_.Run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    // Nothing was removed by the rejected command line.
    EXPECT_NE(platform::FileAttributesOf(cli_.Folder().Path() + "Backups\\00001A\\Index.dat"),
              platform::kInvalidAttributes);
}

TEST_F(BackupsCommandTest, ListViewAndRemove) {
    // With no backup folders, list exits with 0 and prints nothing at all, not even a header.
    CliResult empty = cli_.Run({"backups", "list"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_TRUE(empty.out.empty()) << empty.out;

    const std::string folder = MakeBackup("00001A", "Before cleaning");
    CliResult list = cli_.Run({"backups", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"00001A\t2026-12-14 07:00\tBefore cleaning"});

    CliResult view = cli_.Run({"backups", "view", "00001a"}); // IDs ignore case
    EXPECT_EQ(view.exitCode, 0) << view.err;
    // View prints the stored Entries.reg back as text, so the non-ASCII bytes of the value name
    // must come out unchanged.
    EXPECT_EQ(view.Lines(),
              (std::vector<std::string>{"Windows Registry Editor Version 5.00", "",
                                        "[HKEY_LOCAL_MACHINE\\Software\\Acme]",
                                        "\"Caf\xC3\xA9\"=\"C:\\\\gone.exe\""})); // UTF-8, no BOM

    CliResult removed = cli_.Run({"backups", "remove", "00001A"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.Lines(), std::vector<std::string>{"removed 00001A"});
    // The whole backup folder is gone, not only its two files.
    EXPECT_EQ(platform::FileAttributesOf(folder), platform::kInvalidAttributes);
    EXPECT_TRUE(cli_.Run({"backups", "list"}).out.empty());
}

// A backup folder whose Index.dat did not get written is listed as damaged under its ID, and
// a backup with a damaged block before its end is not restored without --allow-incomplete,
// whose use the message names; nothing reaches the registry editor.
TEST_F(BackupsCommandTest, DamagedBackupsAreListedAndRestoredOnlyWhenAskedFor) {
    const std::string folder = MakeBackup("00003C", "two blocks");
    const std::string header = "[HKEY_CURRENT_USER\\Software\\TavenquistCliDamage]";
    // Each MakeBlock takes its header, its value lines and the trailer text the block must match,
    // and the trailers line marks the file as made of such blocks.
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n" +
                       std::string(kBlockTrailersLine) + "\r\n" +
                       MakeBlock(header, "\"A\"=\"1\"\r\n", header + " \"A\"") +
                       MakeBlock(header, "\"B\"=\"2\"\r\n", header + " \"B\"");
    // The 7 characters are the first value's line. Changing its data after its trailer was made
    // leaves block A mismatched and block B intact, hence "1 of 2".
    text.replace(text.find("\"A\"=\"1\""), 7, "\"A\"=\"9\"");
    ASSERT_TRUE(platform::WriteWholeFile(folder + "Entries.reg", EncodeRegFileText(text)));
    // A folder with no Index.dat: its list line has an empty date column (two tabs in a row) and
    // ends with "damaged".
    ASSERT_TRUE(platform::MakeDirectory(cli_.Folder().Path() + "Backups\\00004D"));

    CliResult list = cli_.Run({"backups", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(
        Contains(list.out, "00004D\t\tDamaged backup 00004D (no usable Index.dat)\tdamaged"))
        << list.out;

    // Without --allow-incomplete a damaged block makes the restore fail with exit code 1 before
    // the registry editor runs.
    CliResult restore = cli_.Run({"backups", "restore", "00003C"});
    EXPECT_EQ(restore.exitCode, 1) << restore.err;
    EXPECT_TRUE(Contains(restore.err, "backup 00003C was not restored: it is damaged: 1 of 2 "
                                      "blocks is left out: a block of " +
                                          header + " does not match its trailer"))
        << restore.err;
    // The message spells out the exact command that would restore what is left.
    EXPECT_TRUE(Contains(restore.err, "tavenquist-cli backups restore --allow-incomplete 00003C"))
        << restore.err;
    EXPECT_TRUE(restore.out.empty()) << restore.out;
}

// A restore is reported only when the registry reads back what the backup holds: the
// registry editor cannot create a key of a name this long and still ends with 0.
TEST_F(BackupsCommandTest, ARestoreThatDidNotTakeEffectFails) {
    if (!test::IsWindowsBuild()) GTEST_SKIP() << "restoring runs the system's registry editor";
    const std::string folder = MakeBackup("00002B", "too long");
    // A 300-character key name under the test's own key; the registry check after the import must
    // find it missing even though the editor exits with 0.
    const std::string entries = "Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_CURRENT_USER\\Software\\TavenquistCliRestore\\" +
                                std::string(300, 'k') + "]\r\n\"A\"=\"1\"\r\n";
    ASSERT_TRUE(platform::WriteWholeFile(folder + "Entries.reg", EncodeRegFileText(entries)));
    CliResult restore = cli_.Run({"backups", "restore", "00002B"});
    EXPECT_EQ(restore.exitCode, 1) << restore.err;
    EXPECT_TRUE(Contains(restore.err, "backup 00002B was not restored")) << restore.err;
    // This is the reason RegistryHoldsEntries gives for a key that is absent after the import.
    EXPECT_TRUE(Contains(restore.err, "is missing after the import")) << restore.err;
    EXPECT_TRUE(restore.out.empty()) << restore.out;
}

} // namespace
} // namespace tq
