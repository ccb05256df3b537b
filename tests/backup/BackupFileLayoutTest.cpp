// The backup folder as TBackupTool leaves it: the folder name, Index.dat, the bytes of
// Entries.reg (head, sections, value lines), and what the end of a backup cleans up.

#include <gtest/gtest.h>

#include <regex>

#include "BackupTestSupport.h"
#include "backup/BackupTool.h"
#include "files/FileExistence.h"
#include "files/IniFile.h"

namespace tq {
namespace {

using namespace std::string_view_literals;
using test::Raw;
using test::TempFolder;
using test::Wide;

constexpr std::string_view kHeadPattern = "Windows Registry Editor Version 5\\.00\r\n\r\n"
                                          "; File created by Tavenquist\r\n"
                                          "; Component version: 1\\.4\r\n"
                                          "; Component used by: Tavenquist\r\n"
                                          "; Program version: 1\\.0\r\n"
                                          "; File Description: My fix\r\n"
                                          "; Date: \\d\\d\\.\\d\\d\\.\\d{4}\r\n"
                                          "; Time: \\d\\d:\\d\\d:\\d\\d\r\n"
                                          "; Block trailers: 1\r\n\r\n\r\n";

class BackupLayout : public ::testing::Test {
protected:
    std::shared_ptr<MemoryRegistryStore> store_ = std::make_shared<MemoryRegistryStore>();
    TempFolder temp_;
};

TEST_F(BackupLayout, BeginBackupCreatesTheFolderTheHeadAndTheIndex) {
    const double before = platform::Now();
    TBackupTool tool(store_);
    tool.SetUseRegedit4(false);
    ASSERT_TRUE(tool.BeginBackup(temp_.Path(), "  My fix  ", "Tavenquist", " 1.0 ", 1))
        << tool.ErrorText();
    const double after = platform::Now();

    // Six upper-case hex digits from 000000 to 00270F.
    const std::string name = tool.BackupFolder().substr(temp_.Path().size());
    ASSERT_TRUE(std::regex_match(name, std::regex("[0-9A-F]{6}\\\\"))) << name;
    EXPECT_LE(std::stoul(name.substr(0, 6), nullptr, 16), 9999u);
    EXPECT_EQ(tool.EntriesFile(), tool.BackupFolder() + "Entries.reg");
    EXPECT_EQ(tool.IndexFile(), tool.BackupFolder() + "Index.dat");
    EXPECT_EQ(test::FileNames(tool.BackupFolder()),
              (std::vector<std::string>{"Cookies.dat", "Entries.reg", "Files.dat", "Index.dat",
                                        "Strings.dat"}));

    // Entries.reg: UTF-16LE with a byte order mark, the head and three empty lines.
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(tool.EntriesFile(), bytes));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), "\xFF\xFEW\0"sv);
    EXPECT_TRUE(std::regex_match(test::EntriesText(tool.EntriesFile()),
                                 std::regex(std::string(kHeadPattern))))
        << test::EntriesText(tool.EntriesFile());

    // Index.dat: eight lines in this order, then where the data came from and, where the
    // system has user SIDs, whose HKEY_CURRENT_USER it is; CR LF after each.
    std::string index;
    ASSERT_TRUE(platform::ReadWholeFile(tool.IndexFile(), index));
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(index, m,
                         std::regex("\\[Header\\]\r\n"
                                    "ProgVersion= 1\\.0 \r\n"
                                    "SyntaxVersion=1\\.4\r\n"
                                    "DateTime=\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d:\\d\\d)?\r\n"
                                    "DateTimeEx=([0-9.]+)\r\n"
                                    "Text=  My fix  \r\n"
                                    "TypeCode=1\r\n"
                                    "ID=[0-9A-F]{40}\r\n"
                                    "Source=Live\r\n"
                                    "(User=S-1-[0-9-]+\r\n)?")))
        << index;
    const double stamp = std::stod(m[2].str());
    EXPECT_GE(stamp, before - 1e-9);
    EXPECT_LE(stamp, after + 1e-9);
}

TEST_F(BackupLayout, Regedit4HeadIsPlainText) {
    TBackupTool tool(store_);
    tool.SetUseRegedit4(true);
    ASSERT_TRUE(tool.BeginBackup(temp_.Path(), "d", "Tavenquist", "1.0", 1));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(tool.EntriesFile(), bytes));
    EXPECT_EQ(bytes, "REGEDIT4\r\n\r\n; Block trailers: 1\r\n\r\n\r\n");
}

TEST_F(BackupLayout, ALineBreakInTheDescriptionStaysInsideItsLine) {
    TBackupTool tool(store_);
    tool.SetUseRegedit4(false);
    ASSERT_TRUE(
        tool.BeginBackup(temp_.Path(), "a\r\n[HKEY_CURRENT_USER\\X]", "Tavenquist", "1.0", 1));
    EXPECT_NE(test::EntriesText(tool.EntriesFile())
                  .find("; File Description: a  [HKEY_CURRENT_USER\\X]\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadIniString(tool.IndexFile(), "Header", "Text"), "a  [HKEY_CURRENT_USER\\X]");
}

// Text matched as it stands in a regular expression.
std::string Quote(std::string_view text) {
    return std::regex_replace(std::string(text), std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)");
}

// The text of one block: an empty line, the header, the lines, then the trailer with the
// body's length, a SHA-1 and the item (the checksum's value is checked by the restore tests).
std::string BlockPattern(std::string_view body, std::string_view item) {
    return "\r\n" + Quote(body) + ";@block " + std::to_string(body.size()) + " [0-9A-F]{40} " +
           Quote(item) + "\r\n";
}

// Every item is a block of its own, with its own header even for the key of the block
// before, so that a restore that leaves a block out never moves a value to another key.
TEST_F(BackupLayout, EveryItemIsABlockWithItsHeaderAndTrailer) {
    const std::string hkcu = "HKEY_CURRENT_USER\\Software\\";
    test::SeedValues(store_, hkcu + "T",
                     {{"", kRegSz, Wide("d\0"sv)},
                      {"A", kRegSz, Wide("1\0"sv)},
                      {"B", kRegDword, RegBytes{2, 0, 0, 0}}});
    test::SeedValues(store_, hkcu + "U", {{"C", kRegBinary, RegBytes(27, 0x1A)}});
    test::SeedValues(store_, hkcu + "T\\Sub", {{"", kRegBinary, RegBytes{0x0A}}});
    test::SeedValues(store_, hkcu + "T\\Sub\\Leaf", {{"L", kRegSz, Wide("x\0"sv)}});
    test::SeedValues(store_, hkcu + "T\\Sub\\Bare", {});

    TBackupTool tool(store_);
    tool.SetUseRegedit4(false);
    ASSERT_TRUE(tool.BeginBackup(temp_.Path(), "My fix", "Tavenquist", "1.0", 1));
    const std::string head = test::EntriesText(tool.EntriesFile());

    const std::string t = "[HKEY_CURRENT_USER\\Software\\T]";
    const std::string u = "[HKEY_CURRENT_USER\\Software\\U]";
    const std::string sub = "[HKEY_CURRENT_USER\\Software\\T\\Sub\\";
    struct Step {
        bool key;
        const char* path;
        const char* value;
        std::string added; // what the step appends to Entries.reg
    };
    const Step steps[] = {
        {false, "Software\\T", "A", BlockPattern(t + "\r\n\"A\"=\"1\"\r\n", t + " \"A\"")},
        {false, "Software\\T", "B", BlockPattern(t + "\r\n\"B\"=dword:00000002\r\n", t + " \"B\"")},
        {false, "Software\\U", "C",
         BlockPattern(u + "\r\n\r\n\"C\"=hex:"
                          "1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,1A,"
                          "1A,1A,1A,\\\r\n  1A\r\n",
                      u + " \"C\"")},
        {false, "Software\\T", " @ ", BlockPattern(t + "\r\n@=\"d\"\r\n", t + " @")},
        // A whole tree: subkeys before their parent, headers ending in a backslash.
        {true, "Software\\T\\Sub", nullptr,
         BlockPattern(sub + "Bare\\]\r\n", sub + "Bare\\]") +
             BlockPattern(sub + "Leaf\\]\r\n\"L\"=\"x\"\r\n", sub + "Leaf\\]") +
             BlockPattern(sub + "]\r\n\r\n@=hex:0A\r\n", sub + "]")},
    };
    std::string expected = Quote(head);
    for (const Step& step : steps) {
        const bool ok = step.key ? tool.BackupKey("HKEY_CURRENT_USER", step.path)
                                 : tool.BackupValue("hkey_current_user", step.path, step.value);
        ASSERT_TRUE(ok) << step.path;
        expected += step.added;
        // Complete and readable after every single write.
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(tool.EntriesFile(), bytes));
        EXPECT_TRUE(std::regex_match(DecodeRegFileText(bytes), std::regex(expected)))
            << step.path << "\n"
            << DecodeRegFileText(bytes);
        RegFileContent content;
        std::string error;
        EXPECT_TRUE(ParseRegText(bytes, "Entries.reg", content, error)) << error;
        EXPECT_TRUE(content.skipped.empty());
    }
}

TEST_F(BackupLayout, FailedBackupsWriteNothing) {
    test::SeedValues(store_, "HKEY_CURRENT_USER\\Software\\T", {{"A", kRegSz, Wide("1\0"sv)}});
    TBackupTool notBegun(store_);
    EXPECT_FALSE(notBegun.BackupValue("HKEY_CURRENT_USER", "Software\\T", "A"));
    EXPECT_FALSE(notBegun.BackupKey("HKEY_CURRENT_USER", "Software\\T"));

    TBackupTool tool(store_);
    ASSERT_TRUE(tool.BeginBackup(temp_.Path(), "d", "Tavenquist", "1.0", 1));
    const std::string head = test::EntriesText(tool.EntriesFile());
    EXPECT_FALSE(tool.BackupValue("HKLM", "Software\\T", "A")); // not a root key name
    EXPECT_FALSE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\Missing", "A"));
    EXPECT_FALSE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "Missing"));
    EXPECT_FALSE(tool.BackupValue("HKEY_CURRENT_USER", "", "A"));
    EXPECT_FALSE(tool.BackupKey("HKEY_CURRENT_USER", ""));
    EXPECT_FALSE(tool.BackupKey("HKEY_CURRENT_USER", "Software\\Missing"));
    EXPECT_EQ(test::EntriesText(tool.EntriesFile()), head);
}

TEST_F(BackupLayout, APathBeginningWithARootNameStaysBelowTheGivenRoot) {
    test::SeedValues(store_, "HKEY_CURRENT_USER\\HKEY_USERS", {{"A", kRegSz, Wide("1\0"sv)}});
    TBackupTool tool(store_);
    ASSERT_TRUE(tool.BeginBackup(temp_.Path(), "d", "Tavenquist", "1.0", 1));
    ASSERT_TRUE(tool.BackupValue("HKEY_CURRENT_USER", "HKEY_USERS", "A"));
    EXPECT_NE(test::EntriesText(tool.EntriesFile())
                  .find("[HKEY_CURRENT_USER\\HKEY_USERS]\r\n\"A\"=\"1\"\r\n"),
              std::string::npos);
}

TEST_F(BackupLayout, EndOfBackupRemovesEmptyFilesAndAHeadOnlyEntriesFile) {
    test::SeedValues(store_, "HKEY_CURRENT_USER\\Software\\T", {{"A", kRegSz, Wide("1\0"sv)}});
    struct Case {
        const char* title;
        const char* description;
        bool backUpValue;
        bool fillFilesDat;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"nothing backed up", "plain", false, false, {"Index.dat"}},
        // The head alone stays when the description brings a backslash into it.
        {"backslash in the description", "C:\\old", false, false, {"Entries.reg", "Index.dat"}},
        {"a value backed up", "plain", true, false, {"Entries.reg", "Index.dat"}},
        {"a companion file with content", "plain", false, true, {"Files.dat", "Index.dat"}},
    };
    for (const Case& c : cases) {
        std::string folder;
        {
            TBackupTool tool(store_);
            tool.SetUseRegedit4(false);
            ASSERT_TRUE(tool.BeginBackup(temp_.Path(), c.description, "Tavenquist", "1.0", 1));
            folder = tool.BackupFolder();
            if (c.backUpValue) {
                ASSERT_TRUE(tool.BackupValue("HKEY_CURRENT_USER", "Software\\T", "A"));
            }
            if (c.fillFilesDat) {
                ASSERT_TRUE(platform::WriteWholeFile(folder + "Files.dat", "x"));
            }
        }
        EXPECT_EQ(test::FileNames(folder), c.left) << c.title;
        EXPECT_TRUE(SafeDirectoryExists(folder)) << c.title;
    }
}

TEST_F(BackupLayout, BeginBackupFailsWithAReasonWhenTheFolderCannotBeMade) {
    TBackupTool missing(store_);
    EXPECT_FALSE(missing.BeginBackup(temp_ / "NoSuchFolder", "d", "Tavenquist", "1.0", 1));
    EXPECT_NE(missing.ErrorText().find("NoSuchFolder"), std::string::npos);
    EXPECT_TRUE(missing.BackupFolder().empty());

    // The kernel's /proc refuses new entries even to root: a backups folder that exists
    // but cannot be written.
    TBackupTool readOnly(store_);
    EXPECT_FALSE(readOnly.BeginBackup("Z:\\proc\\", "d", "Tavenquist", "1.0", 1));
    EXPECT_FALSE(readOnly.ErrorText().empty());
    EXPECT_TRUE(readOnly.EntriesFile().empty());
}

#ifndef _WIN32
// Native build only: under Wine every new name in a folder of thousands costs a scan of
// the whole folder, and filling it takes minutes. The logic is the same in both builds.
//
// A backups folder holding every one of the 10,000 names: the last free name is found, and
// when none is left the backup fails instead of drawing forever. Most names are taken by
// empty files, which block a folder name just as well and cost far less to make and clean up.
TEST_F(BackupLayout, FolderNamesRunOutWithAnError) {
    const std::string root = temp_.Folder("Backups");
    const std::uint32_t last = 0x1234;
    for (std::uint32_t n = 0; n < TBackupTool::kFolderNameCount; ++n) {
        const std::string path = root + TBackupTool::FolderNameOf(n);
        if (n == last) continue;
        if (n % 1000 == 0) {
            ASSERT_TRUE(platform::MakeDirectory(path));
        } else {
            ASSERT_TRUE(platform::WriteWholeFile(path, ""));
        }
    }
    {
        TBackupTool tool(store_);
        ASSERT_TRUE(tool.BeginBackup(root, "d", "Tavenquist", "1.0", 1)) << tool.ErrorText();
        EXPECT_EQ(tool.BackupFolder(), root + "001234\\");
    }
    TBackupTool full(store_);
    EXPECT_FALSE(full.BeginBackup(root, "d", "Tavenquist", "1.0", 1));
    EXPECT_NE(full.ErrorText().find("10000"), std::string::npos) << full.ErrorText();
    EXPECT_TRUE(full.BackupFolder().empty());
}
#endif

} // namespace
} // namespace tq
