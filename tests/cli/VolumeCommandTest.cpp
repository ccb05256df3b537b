// The console front end on an offline Windows installation (Linux build): a volume tree
// in a temporary folder whose hive files the test writes.
#if __has_include(<hivex.h>)

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "cli/CliProcess.h"
#include "support/HiveFixture.h"

namespace tq {
namespace {

using test::CliProgram;
using test::CliResult;
using test::HiveDword;
using test::HiveFixtureKey;
using test::HiveText;

const std::string kSid = "S-1-5-21-11-22-33-1001";

struct THive {
    const char* file;   // on the volume
    std::string prefix; // where an export of it lies
    std::vector<HiveFixtureKey> keys;
};

// A small installation: missing and present files named from each hive.
std::vector<THive> Installation() {
    const std::string version = "Microsoft\\Windows NT\\CurrentVersion";
    return {
        {"Windows/System32/config/SOFTWARE",
         "HKEY_LOCAL_MACHINE\\SOFTWARE",
         {{version, {{"SystemRoot", 1, HiveText("C:\\Windows")}}},
          {version + "\\ProfileList\\" + kSid,
           {{"ProfileImagePath", 2, HiveText("%SystemDrive%\\Users\\Bob")}}},
          {"Acme\\Tools",
           {{"Present", 1, HiveText("C:\\Program Files\\Acme\\present.exe")},
            {"Missing", 1, HiveText("C:\\Program Files\\Acme\\missing.exe")}}},
          {"Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe",
           {{"", 1, HiveText("C:\\Program Files\\Gone\\gone.exe")}}},
          {"Classes\\.acme", {{"", 1, HiveText("AcmeFile")}}},
          {"Classes\\AcmeFile\\shell\\open\\command",
           {{"", 2, HiveText("\"C:\\Program Files\\Acme\\viewer.exe\" \"%1\"")}}}}},
        {"Windows/System32/config/SYSTEM",
         "HKEY_LOCAL_MACHINE\\SYSTEM",
         {{"Select", {{"Current", 4, HiveDword(1)}}},
          {"ControlSet001\\Services\\Acme",
           {{"ImagePath", 2, HiveText("C:\\Program Files\\Acme\\service.exe")}}}}},
        {"Windows/System32/config/DEFAULT",
         "HKEY_USERS\\.DEFAULT",
         {{"Software\\Acme", {{"Tool", 1, HiveText("C:\\Windows\\acme-gone.exe")}}}}},
        {"Users/Bob/NTUSER.DAT",
         "HKEY_USERS\\" + kSid,
         {{"Software\\Acme",
           {{"Here", 1, HiveText("C:\\Users\\Bob\\Documents\\here.txt")},
            {"Recent", 1, HiveText("C:\\Users\\Bob\\Documents\\gone.txt")}}}}},
        {"Users/Bob/AppData/Local/Microsoft/Windows/UsrClass.dat",
         "HKEY_USERS\\" + kSid + "_Classes",
         {{".bob", {{"", 1, HiveText("BobFile")}}},
          {"BobFile\\DefaultIcon", {{"", 1, HiveText("C:\\Program Files\\Acme\\present.exe")}}}}},
    };
}

class VolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        volume_ = test::HostPathOf(folder_.Path()).string() + "volume";
        for (const char* file : {"Program Files/Acme/present.exe", "Users/Bob/Documents/here.txt"})
            Write(file, "x");
        for (const THive& hive : Installation()) {
            std::filesystem::create_directories(
                std::filesystem::path(volume_ + "/" + hive.file).parent_path());
            ASSERT_TRUE(test::WriteHive(volume_ + "/" + hive.file, hive.keys)) << hive.file;
        }
    }

    void Write(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = volume_ + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string Read(const std::string& relative) const {
        std::ifstream in(volume_ + "/" + relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::string> Rows(const std::vector<std::string>& args) {
        CliResult result = cli_.Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> lines = result.Lines();
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    CliProgram cli_;
    test::TempFolder folder_;
    std::string volume_;
};

// The hive store shows the scan what a .reg export of the same hives shows it.
TEST_F(VolumeTest, DirectScanFindsTheRowsOfAScanOfTheExport) {
    std::string text = "Windows Registry Editor Version 5.00\r\n";
    for (const THive& hive : Installation())
        text += test::HiveRegText(hive.prefix, hive.keys);
    Write("export.reg", text);
    const std::vector<std::string> common = {"--deep", "--format", "tsv"};
    std::vector<std::string> direct = {"scan", "--volume", volume_, "--user", kSid};
    std::vector<std::string> exported = {"scan", "--registry", volume_ + "/export.reg", "--drive",
                                         "C=" + volume_};
    direct.insert(direct.end(), common.begin(), common.end());
    exported.insert(exported.end(), common.begin(), common.end());
    // Registry names ignore case: the memory store names HKEY_LOCAL_MACHINE\Software in
    // its own spelling where the hive's mount says SOFTWARE.
    auto folded = [](std::vector<std::string> lines) {
        for (std::string& line : lines)
            std::transform(line.begin(), line.end(), line.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lines;
    };
    const std::vector<std::string> rows = Rows(direct);
    EXPECT_EQ(folded(rows), folded(Rows(exported)));
    // The fixture's faults are there, its present files are not.
    std::string all;
    for (const std::string& row : rows)
        all += row + "\n";
    for (const char* found : {"missing.exe", "gone.exe", "acme-gone.exe", "gone.txt"})
        EXPECT_NE(all.find(found), std::string::npos) << found << "\n" << all;
    for (const char* present : {"present.exe", "here.txt"})
        EXPECT_EQ(all.find(present), std::string::npos) << present << "\n" << all;
}

// Windows names on the volume are found in any case, as NTFS finds them: the profile's
// folder, the hives and the files the registry names.
TEST_F(VolumeTest, NamesOnTheVolumeIgnoreCase) {
    std::filesystem::rename(volume_ + "/Users/Bob", volume_ + "/Users/bob");
    std::filesystem::rename(volume_ + "/Program Files/Acme/present.exe",
                            volume_ + "/Program Files/Acme/PRESENT.EXE");
    std::filesystem::rename(volume_ + "/Windows", volume_ + "/WINDOWS");
    std::string all;
    for (const std::string& row : Rows({"scan", "--volume", volume_, "--user", "Bob"}))
        all += row + "\n";
    EXPECT_EQ(all.find("present.exe"), std::string::npos) << all;
    EXPECT_EQ(all.find("here.txt"), std::string::npos) << all;
    EXPECT_NE(all.find("gone.txt"), std::string::npos) << all; // NTUSER.DAT was found
}

// Without --user every profile is scanned in turn and its rows name it under HKEY_USERS.
TEST_F(VolumeTest, EveryProfileInTurnUnderItsSid) {
    const std::vector<std::string> rows = Rows({"scan", "--volume", volume_, "--section", "4"});
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows)
        EXPECT_EQ(row.rfind("HKEY_USERS\\" + kSid + "\\Software\\Acme | Recent", 0), 0u) << row;
}

// Single hive files, as copies: each where ROOT says, HKCU the one loaded as it.
TEST_F(VolumeTest, HiveFilesLoadWhereTheyAreNamed) {
    const std::vector<std::string> rows =
        Rows({"scan", "--hive", volume_ + "/Windows/System32/config/SOFTWARE=HKLM\\SOFTWARE",
              "--hive", volume_ + "/Users/Bob/NTUSER.DAT=HKCU", "--drive", "C=" + volume_,
              "--section", "1", "--section", "4"});
    std::string all;
    for (const std::string& row : rows)
        all += row + "\n";
    EXPECT_NE(all.find("HKEY_LOCAL_MACHINE\\Software\\Acme\\Tools | Missing"), std::string::npos)
        << all;
    EXPECT_NE(all.find("HKEY_CURRENT_USER\\Software\\Acme | Recent"), std::string::npos) << all;
    CliResult walk = cli_.Run({"walk", "--volume", volume_});
    EXPECT_EQ(walk.exitCode, 0) << walk.err;
    EXPECT_EQ(walk.out.rfind("keys ", 0), 0u) << walk.out;
}

// Fix changes the hive files (after copying each into the backup), and restore puts back
// every value byte for byte; the hives Fix had no row in are not touched.
TEST_F(VolumeTest, FixThenRestoreGivesEveryValueBack) {
    const std::string software = "Windows/System32/config/SOFTWARE";
    const std::string softwareBefore = Read(software);
    const std::string systemBefore = Read("Windows/System32/config/SYSTEM");
    auto contents = [&] { return Rows({"walk", "--print", "--volume", volume_}); };
    const std::vector<std::string> before = contents();

    CliResult fix = cli_.Run({"fix", "--all", "--volume", volume_});
    EXPECT_EQ(fix.exitCode, 0) << fix.out << fix.err;
    EXPECT_NE(fix.out.find("removed | HKEY_USERS\\" + kSid + "\\Software\\Acme | Recent"),
              std::string::npos)
        << fix.out;
    EXPECT_NE(contents(), before);
    // What was removed is gone from the files (an emptied file type may show up as unused).
    for (const std::string& row : Rows({"scan", "--volume", volume_, "--deep"}))
        EXPECT_EQ(row.find("missing"), std::string::npos) << row;
    EXPECT_TRUE(Read("Windows/System32/config/SYSTEM") == systemBefore);

    const size_t at = fix.out.find("Backup: ");
    ASSERT_NE(at, std::string::npos) << fix.out;
    const std::string id = fix.out.substr(at + 8, fix.out.find(' ', at + 8) - at - 8);
    const std::string backup = test::HostPathOf(cli_.Folder().Path()).string() + "/Backups/" + id;
    // The byte copy of a changed hive, made before its first change.
    std::ifstream copy(backup + "/SOFTWARE.hive", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(copy), {}) == softwareBefore);
    EXPECT_FALSE(std::filesystem::exists(backup + "/SYSTEM.hive"));

    CliResult restore = cli_.Run({"backups", "restore", id});
    EXPECT_EQ(restore.exitCode, 0) << restore.out << restore.err;
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(Read("Windows/System32/config/SYSTEM") == systemBefore);
}

// Key and value names outside ASCII go through libhivex's writer as Windows stores them
// (Latin-1 where every character fits, else UTF-16LE): a value removed beside another
// rewrites that one's name, a whole key removed and restored is created again by name.
TEST_F(VolumeTest, NamesOutsideAsciiSurviveFixAndRestore) {
    const std::string software = "Windows/System32/config/SOFTWARE";
    std::vector<HiveFixtureKey> keys = Installation()[0].keys;
    keys.push_back({"Acme\\Ünïcødé ключ",
                    {{"Gone 值", 1, HiveText("C:\\Program Files\\Acme\\missing-u.exe")},
                     {"Bleibt Ä", 1, HiveText("C:\\Program Files\\Acme\\present.exe")}}});
    keys.push_back({"Microsoft\\Windows\\CurrentVersion\\App Paths\\gonë ключ.exe",
                    {{"", 1, HiveText("C:\\Program Files\\Gone\\gone2.exe")},
                     {"Päth", 1, HiveText("C:\\Program Files\\Gone")}}});
    ASSERT_TRUE(test::WriteHive(volume_ + "/" + software, keys));
    auto contents = [&] { return Rows({"walk", "--print", "--volume", volume_}); };
    const std::vector<std::string> before = contents();
    auto inFile = [&](const std::string& bytes) {
        return Read(software).find(bytes) != std::string::npos;
    };
    const std::string latin1Sibling = "Bleibt \xC4";
    const std::string utf16Key = std::string("\x3A\x04\x3B\x04\x4E\x04\x47\x04", 8); // ключ
    ASSERT_TRUE(inFile(latin1Sibling));

    CliResult fix = cli_.Run({"fix", "--all", "--volume", volume_});
    EXPECT_EQ(fix.exitCode, 0) << fix.out << fix.err;
    for (const std::string row :
         {"removed | HKEY_LOCAL_MACHINE\\Software\\Acme\\Ünïcødé ключ | Gone 值",
          "removed | HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App "
          "Paths\\gonë ключ.exe | (whole key)"})
        EXPECT_NE(fix.out.find(row), std::string::npos) << row << "\n" << fix.out;
    std::string after;
    for (const std::string& line : contents())
        after += line + "\n";
    // The sibling keeps its name, in Windows' encoding in the file as read back.
    EXPECT_NE(after.find("Acme\\\\Ünïcødé ключ\tBleibt Ä\t"), std::string::npos) << after;
    EXPECT_EQ(after.find("Gone 值"), std::string::npos) << after;
    EXPECT_EQ(after.find("gonë ключ.exe"), std::string::npos) << after;
    EXPECT_TRUE(inFile(latin1Sibling));

    const size_t at = fix.out.find("Backup: ");
    ASSERT_NE(at, std::string::npos) << fix.out;
    const std::string id = fix.out.substr(at + 8, fix.out.find(' ', at + 8) - at - 8);
    CliResult restore = cli_.Run({"backups", "restore", id});
    EXPECT_EQ(restore.exitCode, 0) << restore.out << restore.err;
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(inFile(utf16Key));
    EXPECT_TRUE(inFile(std::string("G\0o\0n\0e\0 \0\x3C\x50", 12))); // "Gone 值" in UTF-16LE
}

// A Windows that no longer starts after a Fix made on it: its own backups, found on the
// volume, go back into its hive files.
TEST_F(VolumeTest, BackupsOnTheVolumeRestoreIntoItsHives) {
    std::string text = "Windows Registry Editor Version 5.00\r\n";
    for (const THive& hive : Installation())
        text += test::HiveRegText(hive.prefix, hive.keys);
    Write("export.reg", text);
    auto contents = [&] { return Rows({"walk", "--print", "--volume", volume_}); };
    const std::vector<std::string> before = contents();
    // The backup the program made on that Windows (here: of the same registry, exported),
    // kept in its program folder on the volume.
    CliResult made = cli_.Run(
        {"fix", "--all", "--registry", volume_ + "/export.reg", "--drive", "C=" + volume_});
    const size_t at = made.out.find("Backup: ");
    ASSERT_NE(at, std::string::npos) << made.out << made.err;
    const std::string id = made.out.substr(at + 8, made.out.find(' ', at + 8) - at - 8);
    std::filesystem::create_directories(volume_ + "/Program Files/Tavenquist/Backups");
    std::filesystem::rename(test::HostPathOf(cli_.Folder().Path()).string() + "/Backups/" + id,
                            volume_ + "/Program Files/Tavenquist/Backups/" + id);
    // Then the volume's hives lose those entries.
    ASSERT_EQ(cli_.Run({"fix", "--all", "--volume", volume_}).exitCode, 0);
    ASSERT_NE(contents(), before);

    const std::vector<std::string> listed = Rows({"backups", "list", "--volume", volume_});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].rfind(id + "\t", 0), 0u) << listed[0];
    CliResult restore = cli_.Run({"backups", "restore", "--volume", volume_, id});
    EXPECT_EQ(restore.exitCode, 0) << restore.out << restore.err;
    EXPECT_EQ(contents(), before);
    CliResult none = cli_.Run({"backups", "list", "--volume", volume_ + "/Users"});
    EXPECT_EQ(none.exitCode, 1);
}

// A key holding data over 16 KB cannot have its values written back exactly: its row is
// left, with the reason, and the value stays.
TEST_F(VolumeTest, ValuesOverSixteenKilobytesAreLeft) {
    std::vector<HiveFixtureKey> keys = Installation()[0].keys;
    keys.push_back({"Acme\\Big",
                    {{"Blob", 3, std::vector<std::uint8_t>(20000, 7)},
                     {"Gone", 1, HiveText("C:\\Program Files\\Acme\\big-gone.exe")}}});
    ASSERT_TRUE(test::WriteHive(volume_ + "/Windows/System32/config/SOFTWARE", keys));
    CliResult fix = cli_.Run({"fix", "--all", "--volume", volume_});
    EXPECT_EQ(fix.exitCode, 1);
    EXPECT_NE(fix.out.find("left | HKEY_LOCAL_MACHINE\\Software\\Acme\\Big | Gone"),
              std::string::npos)
        << fix.out;
    EXPECT_NE(fix.err.find("over 16 KB"), std::string::npos) << fix.err;
    std::string all;
    for (const std::string& line : Rows({"walk", "--print", "--volume", volume_}))
        all += line + "\n";
    EXPECT_NE(all.find("Acme\\\\Big\tGone"), std::string::npos);
    EXPECT_EQ(all.find("Tools\tMissing"), std::string::npos); // the other rows were fixed
}

// Each refusal says what to do and changes nothing: no hive file, no backup.
TEST_F(VolumeTest, HiveFilesThatMayNotBeWrittenAreRefused) {
    const std::string software = "Windows/System32/config/SOFTWARE";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* message;
    };
    const std::string clean = Read(software);
    const Case cases[] = {
        {"dirty hive",
         [&] {
             // The second sequence number one ahead, the header's checksum made to fit.
             std::string bytes = clean;
             bytes[8] = static_cast<char>(bytes[8] + 1);
             std::uint32_t sum = 0;
             for (size_t i = 0; i < 508; i += 4)
                 sum ^= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) |
                        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2])) << 16 |
                        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24;
             for (int i = 0; i < 4; ++i)
                 bytes[508 + i] = static_cast<char>(sum >> (8 * i));
             Write(software, bytes);
         },
         "sequence numbers differ"},
        {"hibernated", [&] { Write("HIBERFIL.SYS", std::string("HIBR") + std::string(60, 0)); },
         "hiberfil.sys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const std::string bytes = Read(software);
        CliResult result = cli_.Run({"fix", "--all", "--volume", volume_});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("nothing was changed"), std::string::npos) << result.err;
        EXPECT_TRUE(Read(software) == bytes);
        EXPECT_EQ(Rows({"backups", "list"}), std::vector<std::string>{});
        Write(software, clean);
        std::filesystem::remove(volume_ + "/HIBERFIL.SYS");
    }
}

// A volume mounted read-only is refused before anything is read or written. The program
// runs in mount and user namespaces of its own, where the volume's folder is bound onto
// itself read-only (which needs no privileges where user namespaces are allowed).
TEST_F(VolumeTest, AReadOnlyMountIsRefusedAndNothingChanges) {
    const std::string readOnly =
        "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\"";
    if (std::system(
            ("unshare -rm sh -c '" + readOnly + "' '" + volume_ + "' >/dev/null 2>&1").c_str()) !=
        0)
        GTEST_SKIP() << "no user and mount namespaces here";
    const std::string software = "Windows/System32/config/SOFTWARE";
    const std::string bytes = Read(software);
    cli_.Launcher = {"unshare", "-rm", "sh", "-c", readOnly + " && exec \"$@\"", volume_};
    CliResult result = cli_.Run({"fix", "--all", "--volume", volume_});
    cli_.Launcher.clear();
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.err.find("is on a read-only mount: mount the volume read-write"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("nothing was changed"), std::string::npos) << result.err;
    EXPECT_TRUE(Read(software) == bytes);
    EXPECT_EQ(Rows({"backups", "list"}), std::vector<std::string>{});
    // The same volume read-write is fixed: the refusal was the mount's.
    EXPECT_EQ(cli_.Run({"fix", "--all", "--volume", volume_}).exitCode, 0);
    EXPECT_FALSE(Read(software) == bytes);
}

TEST_F(VolumeTest, BadOrMissingRegistryIsAUsageError) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"scan"}, "there is no live registry on this system"},
        {{"fix", "--all"}, "there is no live registry on this system"},
        {{"walk"}, "there is no live registry on this system"},
        {{"scan", "--volume", volume_ + "/Users"}, "no Windows installation on"},
        {{"scan", "--volume", volume_, "--user", "Nobody"}, "--user Nobody: no profile"},
        {{"scan", "--hive", volume_ + "/Users/Bob/NTUSER.DAT=HKCR"}, "ROOT must be"},
        {{"scan", "--hive", volume_ + "/Users/Bob/Documents/here.txt=HKU\\X"}, "hive file"},
        {{"scan", "--volume", volume_, "--registry", volume_ + "/x.reg"}, "cannot be combined"},
        {{"scan", "--user", "Bob"}, "--user goes with --volume or --hive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        CliResult result = cli_.Run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}

} // namespace
} // namespace tq

#endif
