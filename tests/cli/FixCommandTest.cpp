// tavenquist-cli fix over exported registry files: the scan's rows are backed up and then
// removed or repaired in the loaded copy, and the backup is the program's own to list and
// view.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CliProcess.h"
#include "files/TextFunctions.h"
#include "support/ScannerRunner.h"
#include "support/TestText.h"

namespace tq {
namespace {

using test::CliProgram;
using test::CliResult;
using test::Contains;
using test::RegEscaped;

// The uninstall entry of kRegistry, which is expected to be removed as a whole key.
constexpr const char* kUninstall =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeApp";

// {T} stands for the test's folder of files (trailing backslash) as .reg text.
constexpr const char* kRegistry =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Acme]\r\n"
    "\"Present\"=\"{T}present.exe\"\r\n"
    "\"Missing\"=\"{T}missing.exe\"\r\n"
    "\"Caf\xC3\xA9\"=\"{T}caf\xC3\xA9.exe\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AcmeApp]\r\n"
    "\"UninstallString\"=\"{T}uninst.exe /x\"\r\n"
    "\"Size\"=dword:ffffffff\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\AcmeFile\\shell\\open\\command]\r\n"
    "@=\"\\\"{T}missing.exe\\\" \\\"%1\\\"\"\r\n";

// Matches a whole line exactly, not a part of one.
bool HasLine(const CliResult& result, const std::string& line) {
    const std::vector<std::string> lines = result.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test gets a fresh folder with present.exe and machine.reg built from kRegistry. The program
// folder's backup list is what OnlyBackupId reads.
class FixCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_.File("present.exe", "x");
        registryFile_ = WriteRegistry("machine.reg", kRegistry);
    }
    // Takes the text by value and replaces each {T} with the RegEscaped folder, restarting the
    // search after each replacement, then writes the file and returns its Windows-form path.
    std::string WriteRegistry(const char* name, std::string text) const {
        const std::string escaped = RegEscaped(files_.Path());
        for (size_t at; (at = text.find("{T}")) != std::string::npos;)
            text.replace(at, 3, escaped);
        return files_.File(name, text);
    }
    std::string Host(const std::string& windowsPath) const {
        return test::HostPathOf(windowsPath).string();
    }
    // Sections 1 (HKEY_LOCAL_MACHINE), 3 (HKEY_CLASSES_ROOT) and 6 (uninstall entries).
    std::vector<std::string> Scope() const {
        return {"--registry", Host(registryFile_), "--section", "1", "--section",
                "3",          "--section",         "6"};
    }
    // The scope is appended after the command's own options. A case ending in an option that needs
    // a value therefore runs without it, or "--registry" would be taken as that value.
    CliResult Run(std::vector<std::string> args, const std::vector<std::string>& scope) const {
        args.insert(args.end(), scope.begin(), scope.end());
        return cli_.Run(args);
    }
    // The only backup's ID, from the list.
    std::string OnlyBackupId(const std::string& description) const {
        CliResult list = cli_.Run({"backups", "list"});
        EXPECT_EQ(list.exitCode, 0) << list.err;
        const std::vector<std::string> lines = list.Lines();
        if (lines.size() != 1) {
            ADD_FAILURE() << list.out;
            return {};
        }
        EXPECT_TRUE(Contains(lines[0], "\t" + description)) << lines[0];
        return lines[0].substr(0, lines[0].find('\t'));
    }
    std::string ViewBackup(const std::string& id) const {
        CliResult view = cli_.Run({"backups", "view", id});
        EXPECT_EQ(view.exitCode, 0) << view.err;
        // Removing each CR lets expected backup text be written with \n alone.
        std::string text; // line ends as LF alone, whatever the console stream wrote
        for (char c : view.out)
            if (c != '\r') text += c;
        return text;
    }

    CliProgram cli_;
    test::TempFolder files_;
    std::string registryFile_;
};

TEST_F(FixCommandTest, BadUsageOrInputChangesNothingAndExitsWithTwo) {
    // The row has only two fields, so it is rejected.
    const std::string badRows =
        files_.File("bad.tsv", "HKEY_LOCAL_MACHINE\\\\Software\\\\Acme\tX\r\n");
    // The "\q" in the problem field is a backslash that starts no known escape.
    const std::string badEscape =
        files_.File("escape.tsv", "HKEY_LOCAL_MACHINE\\\\Software\\\\Acme\tX\tproblem \\q\t4\r\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
        bool lastOption = false; // the scan options would be taken as its value
    };
    const Case cases[] = {
        {{"fix"}, "needs either --all or --rows FILE"},
        {{"fix", "--all", "--rows", Host(badRows)}, "needs either --all or --rows FILE"},
        {{"fix", "--rows"}, "option '--rows' needs a value", true},
        {{"fix", "--rows="}, "--rows needs a file name"},
        {{"fix", "--all", "--format", "tsv"}, "unknown option '--format'"},
        {{"fix", "--all", "--description", "two\nlines"}, "--description must be one line"},
        {{"fix", "--all", "--deep", "--section", "3"}, "cannot be combined"},
        {{"fix", "--rows", Host(files_ / "absent.tsv")}, "cannot read the rows file"},
        {{"fix", "--rows", Host(badRows)}, "line 1: a row needs at least key, entry and problem"},
        {{"fix", "--rows", Host(badEscape)}, "line 1: a backslash must start"},
    };
    for (const Case& c : cases) {
        // The last argument is enough to tell the cases apart in a failure trace.
        SCOPED_TRACE(c.args.back());
        CliResult result = c.lastOption ? cli_.Run(c.args) : Run(c.args, Scope());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
        // Exactly one line on standard error and nothing on standard output.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    // An empty list proves that no failing case made a backup.
    EXPECT_TRUE(cli_.Run({"backups", "list"}).out.empty()) << "a backup was made";
}

TEST_F(FixCommandTest, FixAllBacksUpEveryRowItRemovesAndListsTheBackup) {
    // Sections 1, 3 and 6 over machine.reg, with a description that the backup list must show.
    CliResult result = Run({"fix", "--all", "--description", "before the clean-up"}, Scope());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string acme = "HKEY_LOCAL_MACHINE\\Software\\Acme";
    const std::string command = "AcmeFile\\shell\\open\\command";
    const std::vector<std::string> lines = result.Lines();
    for (const std::string& expected : {
             "removed | " + acme + " | Missing",
             "removed | " + acme + " | Caf\xC3\xA9",
             "removed | " + std::string(kUninstall) + " | (whole key)",
             "removed | HKEY_CLASSES_ROOT\\" + command + " | @",
         })
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n"
                                                                                << result.out;
    // Every item is listed once, whatever names it was found under: nothing is "gone".
    EXPECT_FALSE(Contains(result.out, "gone | ")) << result.out;
    // The existing file's value is never removed.
    EXPECT_FALSE(Contains(result.out, "| Present")) << result.out;
    EXPECT_TRUE(HasLine(result, "Repaired references: 0")) << result.out;
    // The uninstall entry's program is also a missing file of section 1: the value is part
    // of the entry's row.
    const auto removed = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("removed | ", 0) == 0;
    });
    EXPECT_GE(removed, 4);
    // The summary count equals the number of "removed" lines printed.
    EXPECT_TRUE(HasLine(result, "Removed items: " + std::to_string(removed))) << result.out;
    // Standard error reports the changes as made in memory.
    EXPECT_TRUE(Contains(result.err, "changed, in memory")) << result.err;

    const std::string id = OnlyBackupId("before the clean-up");
    EXPECT_TRUE(Contains(result.out, "Backup: " + id + " (")) << result.out;
    const std::string saved = ViewBackup(id);
    // The folder as it appears in the backup's .reg text, which matches the form written into
    // machine.reg.
    const std::string t = RegEscaped(files_.Path());
    // Backup lines end in \n after ViewBackup strips the CRs. The dword comes back in upper case
    // although machine.reg wrote it in lower case.
    for (const std::string& expected : std::vector<std::string>{
             "[" + acme + "]\n\"Missing\"=\"" + t + "missing.exe\"\n",
             "\"Caf\xC3\xA9\"=\"" + t + "caf\xC3\xA9.exe\"\n",
             "[" + std::string(kUninstall),
             "\"Size\"=dword:FFFFFFFF\n",
             // Backed up under the hive that holds it: the machine's classes.
             "[HKEY_LOCAL_MACHINE\\Software\\Classes\\" + command + "]\n@=\"\\\"" + t +
                 "missing.exe\\\" \\\"%1\\\"\"\n",
         })
        EXPECT_TRUE(Contains(saved, expected)) << expected << "\n" << saved;
    // The backup holds only what was removed.
    EXPECT_FALSE(Contains(saved, "Present")) << saved;
}

TEST_F(FixCommandTest, RowsFileFixesOnlyTheListedRowsThatTheScanFinds) {
    CliResult scan = Run({"scan", "--format", "tsv"}, Scope());
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    std::string chosen;
    for (const std::string& line : scan.Lines())
        if (line.rfind("HKEY_LOCAL_MACHINE\\\\Software\\\\Acme\tMissing\t", 0) == 0) chosen = line;
    ASSERT_FALSE(chosen.empty()) << scan.out;
    const std::string rows = files_.File(
        "rows.tsv", "\xEF\xBB\xBF" + chosen + "\r\n\r\n" + chosen +
                        "\r\nHKEY_LOCAL_MACHINE\\\\Software\\\\Acme\tPresent\tsomething\r\n");

    CliResult result = Run({"fix", "--rows", Host(rows)}, Scope());
    EXPECT_EQ(result.exitCode, 1) << "a listed row was not found";
    EXPECT_EQ(result.Lines().front(), "removed | HKEY_LOCAL_MACHINE\\Software\\Acme | Missing")
        << result.out;
    EXPECT_TRUE(HasLine(result, "Removed items: 1")) << result.out;
    EXPECT_TRUE(Contains(result.err, "line 4: not found by this scan: "
                                     "HKEY_LOCAL_MACHINE\\Software\\Acme | Present"))
        << result.err;
    const std::string saved = ViewBackup(OnlyBackupId(""));
    EXPECT_TRUE(Contains(saved, "\"Missing\"=")) << saved;
    // The backup holds the Missing value only, with nothing from the uninstall key or the other
    // Acme value.
    EXPECT_FALSE(Contains(saved, "Uninstall")) << saved;
    EXPECT_FALSE(Contains(saved, "Caf\xC3\xA9")) << saved;
}

// Names that differ only in blanks: the scan's TSV carries the exact names, and fix acts on
// them alone. A list without them (an older one) still names a row when only one row of the
// scan looks like it, and names none when several do.
TEST_F(FixCommandTest, RowsNameExactlyWhatTheyWereFoundUnder) {
    // "Name", @ and Key's "v" name existing files, while their look-alikes with blanks ("Name ", "
    // ", and "v" in "Key ") name missing ones. "Twin" and "Twin " both name missing files.
    const std::string reg =
        WriteRegistry("blanks.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Blanks]\r\n"
                                    "\"Name\"=\"{T}present.exe\"\r\n"
                                    "\"Name \"=\"{T}missing.exe\"\r\n"
                                    "@=\"{T}present.exe\"\r\n"
                                    "\" \"=\"{T}missing.exe\"\r\n"
                                    "\"Twin\"=\"{T}missing.exe\"\r\n"
                                    "\"Twin \"=\"{T}missing.exe\"\r\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Blanks\\Key]\r\n"
                                    "\"v\"=\"{T}present.exe\"\r\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Blanks\\Key ]\r\n"
                                    "\"v\"=\"{T}missing.exe\"\r\n");
    const std::vector<std::string> scope = {"--registry", Host(reg), "--section", "1"};
    CliResult scan = Run({"scan", "--format", "tsv"}, scope);
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    const std::string blanks = "HKEY_LOCAL_MACHINE\\\\Software\\\\Blanks";
    // Finds a row by its sixth and seventh fields, the exact key and the exact entry, followed by
    // the "value" field.
    auto rowOf = [&](const std::string& exactKey, const std::string& exactEntry) {
        for (const std::string& line : scan.Lines())
            if (Contains(line, "\t" + exactKey + "\t" + exactEntry + "\tvalue")) return line;
        ADD_FAILURE() << exactKey << " | " << exactEntry << "\n" << scan.out;
        return std::string();
    };
    const std::string stale = rowOf(blanks, "Name ");
    const std::string blank = rowOf(blanks, " ");
    const std::string inKey = rowOf(blanks + "\\\\Key ", "v");
    // The second field shows the name trimmed, so "Name " appears as "Name".
    EXPECT_EQ(stale.rfind(blanks + "\tName\t", 0), 0u) << stale; // shown trimmed
    // A name made of a blank alone is shown as @, like the default value.
    EXPECT_EQ(blank.rfind(blanks + "\t@\t", 0), 0u) << blank;
    // No row has "Name" as its exact entry, so the live value was left alone.
    EXPECT_EQ(scan.out.find("\tName\tvalue"), std::string::npos) << "the live value was reported";

    // An older list: the first five fields only.
    auto shownOnly = [](const std::string& line) {
        size_t at = 0;
        for (int i = 0; i < 5; ++i)
            at = line.find('\t', at) + 1;
        return line.substr(0, at - 1);
    };
    const std::string twin = rowOf(blanks, "Twin");
    const std::string rows =
        files_.File("rows.tsv", stale + "\r\n" + blank + "\r\n" + shownOnly(inKey) + "\r\n" +
                                    shownOnly(twin) + "\r\n");
    CliResult fix = Run({"fix", "--rows", Host(rows)}, scope);
    EXPECT_EQ(fix.exitCode, 1) << "the ambiguous row was not fixed";
    const std::string shown = "HKEY_LOCAL_MACHINE\\Software\\Blanks";
    EXPECT_TRUE(HasLine(fix, "removed | " + shown + " | Name")) << fix.out;
    EXPECT_TRUE(HasLine(fix, "removed | " + shown + " | @")) << fix.out;
    EXPECT_TRUE(HasLine(fix, "removed | " + shown + "\\Key | v")) << fix.out;
    EXPECT_TRUE(HasLine(fix, "Removed items: 3")) << fix.out;
    EXPECT_TRUE(Contains(fix.err, "line 4: fits 2 rows of this scan")) << fix.err;

    // The backup holds exactly the three that went, none of their live neighbours.
    const std::string saved = ViewBackup(OnlyBackupId(""));
    const std::string t = RegEscaped(files_.Path());
    for (const std::string& expected : {
             "\"Name \"=\"" + t + "missing.exe\"\n",
             "\" \"=\"" + t + "missing.exe\"\n",
             "[" + shown + "\\Key ]\n\"v\"=\"" + t + "missing.exe\"\n",
         })
        EXPECT_TRUE(Contains(saved, expected)) << expected << "\n" << saved;
    // Neither the live neighbours nor the ambiguous twins may appear in the backup.
    for (const char* absent : {"\"Name\"=", "@=", "\"Twin", "present.exe"})
        EXPECT_FALSE(Contains(saved, absent)) << absent << "\n" << saved;
}

// A backup made from exported files is marked so, and restoring it into the live registry
// needs an explicit --allow-offline; the refusal says so.
TEST_F(FixCommandTest, AnOfflineBackupIsNotRestoredUnlessAskedFor) {
    CliResult fix = Run({"fix", "--all", "--description", "offline"}, Scope());
    ASSERT_EQ(fix.exitCode, 0) << fix.out << fix.err;
    CliResult list = cli_.Run({"backups", "list"});
    ASSERT_EQ(list.Lines().size(), 1u) << list.out;
    // The description "offline" is followed by the backup's offline mark.
    EXPECT_TRUE(Contains(list.Lines()[0], "\toffline\toffline")) << list.out; // text, marks
    const std::string id = list.Lines()[0].substr(0, list.Lines()[0].find('\t'));

    // Without --allow-offline, the restore is refused with status 1, and the message gives the
    // command to use instead.
    CliResult restore = cli_.Run({"backups", "restore", id});
    EXPECT_EQ(restore.exitCode, 1);
    EXPECT_TRUE(Contains(restore.err, "was not restored: it was made from a registry loaded "
                                      "from .reg files"))
        << restore.err;
    EXPECT_TRUE(Contains(restore.err, "backups restore --allow-offline " + id)) << restore.err;
    EXPECT_TRUE(restore.out.empty()) << restore.out;
    // A misspelled option is a usage error, status 2, not a refusal.
    EXPECT_EQ(cli_.Run({"backups", "restore", "--allow-offlin", id}).exitCode, 2);
}

TEST_F(FixCommandTest, AValueWhoseFileMovedToAnotherDriveIsRepaired) {
    if (test::IsWindowsBuild()) GTEST_SKIP() << "drive letters are the system's own in this build";
    files_.Folder("c");
    files_.Folder("d");
    files_.Folder("d\\App");
    files_.File("d\\App\\tool.exe", "x");
    // The value names C:\App\tool.exe with an argument, but C: maps to the empty folder c, while
    // D: holds App\tool.exe.
    const std::string reg =
        WriteRegistry("moved.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\Moved]\r\n"
                                   "\"Tool\"=\"C:\\\\App\\\\tool.exe -q\"\r\n");
    CliResult result =
        cli_.Run({"fix", "--all", "--registry", Host(reg), "--section", "1", "--drive",
                  "C=" + Host(files_ / "c"), "--drive", "D=" + Host(files_ / "d")});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.Lines().front(), "repaired | HKEY_LOCAL_MACHINE\\Software\\Moved | Tool");
    EXPECT_TRUE(HasLine(result, "Repaired references: 1")) << result.out;
    // The backup keeps the value as it was before the repair, argument included.
    EXPECT_TRUE(Contains(ViewBackup(OnlyBackupId("")), "\"Tool\"=\"C:\\\\App\\\\tool.exe -q\""));
}

TEST_F(FixCommandTest, ABackupsFolderThatTakesNoBackupStopsFixBeforeAnyChange) {
    if (test::IsWindowsBuild()) GTEST_SKIP() << "needs a host folder that refuses new entries";
    // The kernel's /proc refuses new folders even to root.
    const std::filesystem::path backups = Host(cli_.Folder() / "Backups");
    std::error_code error;
    std::filesystem::remove_all(backups, error);
    std::filesystem::create_directory_symlink("/proc", backups, error);
    ASSERT_FALSE(error) << error.message();
    CliResult result = Run({"fix", "--all"}, Scope());
    // Status 1, with no "removed" lines: the fix stops once the backup fails.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, "nothing was changed: the backup could not be made"))
        << result.err;
    EXPECT_FALSE(Contains(result.out, "removed")) << result.out;
}

} // namespace
} // namespace tq
