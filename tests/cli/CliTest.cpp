// The console front end as a user runs it: a child process with arguments, exit status,
// standard output and standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliProcess.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "support/ScannerRunner.h"
#include "support/TestText.h"

namespace tq {
namespace {

using test::CliProgram;
using test::CliResult;
using test::RegEscaped;

// {T} stands for the test's folder of files (trailing backslash) as .reg text.
constexpr const char* kRegistry = "Windows Registry Editor Version 5.00\r\n"
                                  "\r\n"
                                  "[HKEY_LOCAL_MACHINE\\Software\\Acme]\r\n"
                                  "\"Present\"=\"{T}present.exe\"\r\n"
                                  "\"Missing\"=\"{T}missing.exe\"\r\n"
                                  "\"Say \\\"hi\\\" \x01 \\\\ \xC3\xA9\"=\"{T}missing.exe\"\r\n"
                                  "\r\n"
                                  "[HKEY_LOCAL_MACHINE\\Software\\Zeta]\r\n"
                                  "\"Tool\"=\"{T}gone\\\\tool.exe\"\r\n"
                                  "\r\n"
                                  "[HKEY_CLASSES_ROOT\\AcmeFile\\shell\\open\\command]\r\n"
                                  "@=\"\\\"{T}missing.exe\\\" \\\"%1\\\"\"\r\n";

// Puts a backslash before each backslash and each double quote and copies every other byte
// unchanged, so control characters stay raw. The result matches the program's JSON only for text
// without them. For example, `C:\a"b` becomes `C:\\a\"b`.
std::string JsonEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Takes the lines by value and returns them sorted. The rows are compared as sorted lists, so the
// expected lines can be written in any order and the scan may print them in any order.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Each test gets a fresh folder holding present.exe and machine.reg, which is kRegistry with its
// folder filled in. Paths are kept in Windows form and go through Host before they reach the
// command line.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file exists, so the "Present" value of kRegistry is never reported, while its
        // neighbours that name missing.exe are.
        files_.File("present.exe", "x");
        std::string text = kRegistry;
        // Each {T} in kRegistry sits inside a quoted .reg string, so the folder goes in as
        // RegEscaped gives it, not as raw path text.
        const std::string escaped = RegEscaped(files_.Path());
        // The search starts again from the beginning after each replacement. The loop ends once no
        // {T} is left.
        for (size_t at; (at = text.find("{T}")) != std::string::npos;)
            text.replace(at, 3, escaped);
        // File returns the file's Windows-form path, and tests pass it through Host before handing
        // it to the program.
        registryFile_ = files_.File("machine.reg", text);
    }
    // Host form, as a user types it.
    std::string Host(const std::string& windowsPath) const {
        // Turns a Windows-form path from the test folder into the host path a user would type on
        // this system.
        return test::HostPathOf(windowsPath).string();
    }
    std::string Missing(const std::string& name) const {
        // Builds the English problem text a row carries for a missing file: the language's
        // MissingFileProblem with its placeholder filled by the full Windows path of name in the
        // test folder. It is the third field of a text row.
        return FormatPlaceholders(test::EnglishCleanerLanguage().MissingFileProblem, files_ / name);
    }

    // Runs the console program as a child process and returns its exit status, standard output and
    // standard error.
    CliProgram cli_;
    // The test's own folder, in which the tests create their .reg files and the files they name.
    test::TempFolder files_;
    // The Windows-form path of machine.reg, written in SetUp.
    std::string registryFile_;
};

// Each case is a separate run. It must end with status 2, its message must appear on standard
// error, and every case but the first must write exactly one line there and nothing on standard
// output.
TEST_F(CliTest, BadUsageOrInputExitsWithTwoAndOneLineOnStandardError) {
    const std::string regFile = Host(registryFile_);
    // A fixture file whose first line is not the .reg head, as the expected message says.
    const std::string malformed = std::string(TQ_FIXTURES_DIR) + "/cli/malformed.reg";
    struct Case {
        std::vector<std::string> args;
        const char* message; // part of the one line on standard error
    };
    // The message is matched as a substring, so each case fixes only the part of the wording that
    // tells it apart.
    const Case cases[] = {
        {{}, "usage: tavenquist-cli"},
        {{"clean"}, "unknown command 'clean'"},
        {{"scan", "--fast"}, "unknown option '--fast'"},
        {{"scan", "--section", "17"}, "--section needs a section number from 1 to 16"},
        {{"scan", "--section"}, "needs a value"},
        {{"scan", "--format", "xml"}, "--format must be text, tsv or json"},
        {{"scan", "--root", "HKLM\\Software"}, "--root needs a key path"},
        {{"scan", "--deep", "--section", "3"}, "cannot be combined"},
        {{"scan", "--drive", "C=relative/folder"}, "absolute folder"},
        {{"scan", "--drive", "C=/tmp:floppy"}, "unknown drive type"},
        {{"scan", "--registry", Host(files_ / "absent.reg")}, "cannot read the registry file"},
        // A file without the head is no .reg file: the file, the line and what was expected.
        {{"scan", "--registry", malformed},
         "malformed.reg, line 1: expected the head \"Windows Registry Editor Version 5.00\""},
        {{"scan", "--registry", regFile, "--lang", Host(files_ / "Klingon.lng")},
         "language file not found"},
        {{"scan", "--registry", regFile, "--root", "HKEY_LOCAL_MACHINE\\Software\\Nowhere"},
         "registry key not found: HKEY_LOCAL_MACHINE\\Software\\Nowhere"},
    };
    // All cases run even after one fails, with EXPECT rather than ASSERT.
    for (const Case& c : cases) {
        // Joins the arguments so that a failure names the command line that caused it. For
        // example, {"scan", "--fast"} is shown as "scan --fast ".
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        SCOPED_TRACE(shown);
        CliResult result = cli_.Run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The run without arguments is held only to its status and the usage text. Its standard
        // error is allowed more than one line, and its standard output is not checked.
        if (!c.args.empty()) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_TRUE(result.out.empty()) << result.out;
        }
    }
}

// Lines the registry editor would skip are skipped: the scan runs on the rest, and standard
// error tells how many there were and shows the first five with their line numbers.
TEST_F(CliTest, SkippedRegistryLinesAreCountedAndTheScanRuns) {
    std::string text = "Windows Registry Editor Version 5.00\r\n"
                       "\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Acme]\r\n"
                       "\"Missing\"=\"" +
                       RegEscaped(files_ / "missing.exe") + "\" ; fine\r\n";
    for (int i = 0; i < 6; ++i)
        text += "\"Broken\"=dword:zz\r\n"; // lines 5 to 10
    text += "\"Also\"=\"" + RegEscaped(files_ / "missing.exe") + "\"#not a comment\r\n";
    const std::string file = files_.File("skipping.reg", text);
    const CliResult result = cli_.Run({"scan", "--registry", Host(file), "--section", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.Lines(),
              std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\Acme | Missing | " +
                                       Missing("missing.exe")});
    EXPECT_NE(result.err.find("skipping.reg: 7 lines skipped"), std::string::npos) << result.err;
    // Only the first five skipped lines, 5 to 9, are shown with their numbers.
    for (int line = 5; line <= 9; ++line)
        EXPECT_NE(result.err.find("line " + std::to_string(line) +
                                  ": expected 1 to 8 "
                                  "hexadecimal digits after dword:"),
                  std::string::npos)
            << result.err;
    EXPECT_EQ(result.err.find("line 10:"), std::string::npos) << result.err;
    // The count left over is 7 skipped minus 5 shown, which is 2.
    EXPECT_NE(result.err.find("and 2 more"), std::string::npos) << result.err;
}

TEST_F(CliTest, AnInterruptEndsTheScanWithWholeRowsAndSaysSo) {
    // The test sends SIGINT with a shell script, which needs a POSIX host.
    if (test::IsWindowsBuild())
        GTEST_SKIP() << "POSIX signals; the Windows build's handler is "
                        "a console control handler";
    // Enough stale values that the scan is still running when the first rows are out.
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    // The file holds 20000 keys, each with one value naming a different file that does not exist,
    // so every key gives section 1 a row.
    for (int i = 0; i < 20000; ++i)
        text += "[HKEY_LOCAL_MACHINE\\Software\\Stale\\K" + std::to_string(i) + "]\r\n\"File\"=\"" +
                RegEscaped(files_ / ("gone" + std::to_string(i) + ".exe")) + "\"\r\n";
    // The TSV rows go to rows.tsv. In the script, standard error goes to the same name with ".err"
    // appended after the closing quote, which gives rows.tsv.err.
    const std::string reg = Host(files_.File("many.reg", text));
    const std::string out = Host(files_ / "rows.tsv");
    // The script writes the program's own exit status here, because std::system only reports the
    // shell's status.
    const std::string status = Host(files_ / "status.txt");
    // Started in the background, interrupted as soon as its scanner threads run (a
    // bounded wait), then waited for: its exit status is what the script records. The
    // rows are written when the scan ends, the stop included.
    const std::string script =
        "'" + Host(cli_.Folder() / "tavenquist-cli") + "' scan --registry '" + reg +
        "' --section 1 --format tsv >'" + out + "' 2>'" + out +
        "'.err & pid=$!; i=0; while [ \"$(ls /proc/$pid/task 2>/dev/null | wc -l)\" -lt 2 ] && "
        "[ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
        "kill -INT $pid; wait $pid; echo $? >'" +
        status + "'";
    // The script waits until /proc/<pid>/task lists at least two entries, that is, until a second
    // thread runs. It polls at most 600 times at 0.05 seconds each, about 30 seconds, before it
    // sends the signal regardless.
    const std::string scriptFile = Host(files_.File("interrupt.sh", script));
    // The script's last command is the echo, so 0 here only shows that the script ran. The
    // program's result is read from status.txt.
    ASSERT_EQ(std::system(("sh '" + scriptFile + "'").c_str()), 0);
    std::string code, rows, err;
    platform::ReadWholeFile(files_ / "status.txt", code);
    platform::ReadWholeFile(files_ / "rows.tsv", rows);
    platform::ReadWholeFile(files_ / "rows.tsv.err", err);
    // 130 is 128 plus SIGINT's number 2, the usual status for a program ended by an interrupt.
    EXPECT_EQ(code, "130\n") << err;
    // Wraps the captured file text in a CliResult only to reuse its splitting into lines.
    const std::vector<std::string> lines = CliResult{0, rows, {}}.Lines();
    // The count printed on standard error must equal the number of rows actually written before
    // the stop.
    EXPECT_NE(err.find("scan interrupted: " + std::to_string(lines.size()) + " rows"),
              std::string::npos)
        << err;
    // A final newline shows that the last row was written whole before the exit.
    if (!rows.empty()) EXPECT_EQ(rows.back(), '\n'); // no row cut in half
    // Eight tabs make the nine TSV fields a whole row has, as TsvAndJsonCarryTheirFieldsEscaped
    // spells out.
    for (const std::string& row : lines)
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 8) << row;
}

TEST_F(CliTest, VersionAndScanHelpSucceed) {
    CliResult version = cli_.Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 checks only for a prefix, so any version text may follow the program
    // name.
    EXPECT_EQ(version.out.rfind("tavenquist-cli ", 0), 0u) << version.out;
    CliResult help = cli_.Run({"scan", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: tavenquist-cli scan"), std::string::npos);
    EXPECT_NE(help.out.find("--registry FILE.reg"), std::string::npos);
}

TEST_F(CliTest, TextRowsAreTheSavedListLinesOfTheFullKey) {
    // A repeated --section option adds to the set rather than replacing it, so sections 1 and 3
    // both run.
    CliResult result =
        cli_.Run({"scan", "--registry", Host(registryFile_), "--section", "1", "--section", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err; // no terminal: no progress, no summary
    const std::string name = "Say \"hi\" \x01 \\ \xC3\xA9";
    EXPECT_EQ(
        Sorted(result.Lines()),
        Sorted({
            "HKEY_LOCAL_MACHINE\\Software\\Acme | Missing | " + Missing("missing.exe"),
            "HKEY_LOCAL_MACHINE\\Software\\Acme | " + name + " | " + Missing("missing.exe"),
            "HKEY_LOCAL_MACHINE\\Software\\Zeta | Tool | " + Missing("gone\\tool.exe"),
            // Found by both walks (HKEY_LOCAL_MACHINE\Software\Classes and HKEY_CLASSES_ROOT):
            // one item, one row.
            "HKEY_CLASSES_ROOT\\AcmeFile\\shell\\open\\command | @ | " + Missing("missing.exe"),
        }));
}

// --root limits the scan to the Acme key, so exactly two rows come back: "Missing" and the oddly
// named value. The key's "Present" value names an existing file.
TEST_F(CliTest, TsvAndJsonCarryTheirFieldsEscaped) {
    const std::vector<std::string> base = {"scan", "--registry", Host(registryFile_), "--root",
                                           "HKEY_LOCAL_MACHINE\\Software\\Acme"};
    auto run = [&](const char* format) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--format", format});
        CliResult result = cli_.Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Sorted(result.Lines());
    };
    // The full Windows path of missing.exe, which is the Data field of both rows.
    const std::string missing = files_ / "missing.exe";
    // Doubles each backslash and leaves every other byte as it is, including the \x01 of the value
    // name, which the expected TSV below also keeps raw. For example,
    // `HKEY_LOCAL_MACHINE\Software` becomes `HKEY_LOCAL_MACHINE\\Software`.
    auto tsv = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return out;
    };
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Acme";
    // The shown fields, then the exact key and entry and "value" (a row of one value), then
    // the evidence.
    std::string folder = files_.Path();
    // The folder is named without the trailing backslash that Path keeps, because the evidence
    // text below has none.
    if (folder.back() == '\\') folder.pop_back();
    const std::string evidence =
        missing + ": no such file or folder (its folder " + folder + " exists)";
    // Field order: shown key, shown entry, problem, severity 4, data, exact key, exact entry,
    // "value", evidence.
    EXPECT_EQ(run("tsv"),
              Sorted({tsv(key) + "\tMissing\t" + tsv(Missing("missing.exe")) + "\t4\t" +
                          tsv(missing) + "\t" + tsv(key) + "\tMissing\tvalue\t" + tsv(evidence),
                      tsv(key) + "\tSay \"hi\" \x01 \\\\ \xC3\xA9\t" + tsv(Missing("missing.exe")) +
                          "\t4\t" + tsv(missing) + "\t" + tsv(key) +
                          "\tSay \"hi\" \x01 \\\\ \xC3\xA9\tvalue\t" + tsv(evidence)}));

    const std::string json =
        "{\"DisplayKey\":\"HKLM\\\\Soft\\\\Acme\\\\\",\"Key\":\"HKEY_LOCAL_"
        "MACHINE\\\\Software\\\\Acme\","
        "\"Entry\":\"Say \\\"hi\\\" \\u0001 \\\\ \xC3\xA9\",\"Problem\":\"" +
        JsonEscaped(Missing("missing.exe")) +
        "\",\"Spare\":\"\",\"SourceKey\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Acme\","
        "\"DateText\":\"N/A\",\"Data\":\"" +
        JsonEscaped(missing) +
        "\",\"Ignored\":false,\"Severity\":\"4\","
        "\"ExactKey\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Acme\","
        "\"ExactEntry\":\"Say \\\"hi\\\" \\u0001 \\\\ \xC3\xA9\",\"WholeKey\":false,"
        "\"Evidence\":\"" +
        JsonEscaped(evidence) + "\"}";
    std::vector<std::string> lines = run("json");
    // Both rows must come back, and the expected one is looked up rather than indexed, because a
    // sorted order says nothing about which row comes first.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), json), lines.end()) << lines[0] << "\n"
                                                                        << lines[1];
}

// walk --print shows what the reader made of a file: every key, then every value with its
// type and the registry's very bytes (strings as UTF-16LE with their terminator).
TEST_F(CliTest, WalkPrintListsKeysAndValuesWithTheirBytes) {
    // One key holds a default value, a value name with a raw tab, a dword and a hex(2) value,
    // followed by an empty subkey.
    const std::string file =
        files_.File("print.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Print]\r\n"
                                 "@=\"d\"\r\n"
                                 "\"Tab\tName\"=dword:0000002a\r\n"
                                 "\"Back\\\\slash\"=hex(2):25,00,00,00\r\n"
                                 "\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Print\\Sub]\r\n");
    const CliResult result = cli_.Run({"walk", "--print", "--registry", Host(file), "--root",
                                       "HKEY_CURRENT_USER\\Software\\Print"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // In the print output, backslashes in names are doubled, as in TSV, so the key path shows each
    // separator as \\.
    const std::string key = "HKEY_CURRENT_USER\\\\Software\\\\Print";
    // The type numbers are the registry's: 1 for a string, 4 for a dword and 2 for an expandable
    // string. The default value has an empty name, "d" becomes 64000000 (UTF-16LE plus a two-byte
    // terminator), dword 0x2a is stored little-endian as 2a000000, and the hex(2) bytes pass
    // exactly as written. The raw tab in a name prints as \t.
    EXPECT_EQ(Sorted(result.Lines()),
              Sorted({"K\t" + key, "V\t" + key + "\t\t1\t64000000",
                      "V\t" + key + "\tTab\\tName\t4\t2a000000",
                      "V\t" + key + "\tBack\\\\slash\t2\t25000000", "K\t" + key + "\\\\Sub"}));

    // A --root that is not in the loaded file must fail with some nonzero status and name the key.
    const CliResult missing = cli_.Run(
        {"walk", "--print", "--registry", Host(file), "--root", "HKEY_CURRENT_USER\\Nope"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.err.find("HKEY_CURRENT_USER\\Nope"), std::string::npos) << missing.err;
}

TEST_F(CliTest, ProgramFolderGetsItsFoldersAndTheIgnoreListsInDataApply) {
    const std::vector<std::string> args = {"scan", "--registry", Host(registryFile_), "--section",
                                           "1"};
    // The first run both creates the program's folders and finds three section 1 rows: Missing,
    // the oddly named Acme value and Zeta's Tool.
    ASSERT_EQ(cli_.Run(args).Lines().size(), 3u);
    for (const char* folder : {"Data", "Backups", "Languages"})
        EXPECT_NE(platform::FileAttributesOf(cli_.Folder() / folder), platform::kInvalidAttributes)
            << folder;
    // The ignore entry is upper case, padded with blanks and followed by a // remark. The next run
    // still drops both Acme rows, so matching trims the blanks, drops the remark and ignores case,
    // at least for this key.
    platform::WriteWholeFile(cli_.Folder() / "Data\\Custom IgnoreList.dat",
                             "  ACME  // our own tools\r\n");
    CliResult result = cli_.Run(args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.Lines(),
              std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\Zeta | Tool | " +
                                       Missing("gone\\tool.exe")});
}

TEST_F(CliTest, DriveLettersMapToHostFolders) {
    if (test::IsWindowsBuild()) GTEST_SKIP() << "drive letters are the system's own in this build";
    // On a non-Windows build, the letter Q: means nothing until --drive maps it to this folder.
    files_.Folder("q");
    files_.File("q\\here.exe", "x");
    const std::string reg = files_.File("q.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                                 "[HKEY_CURRENT_USER\\Software\\Q]\r\n"
                                                 "\"Here\"=\"Q:\\\\here.exe\"\r\n"
                                                 "\"Gone\"=\"Q:\\\\gone.exe\"\r\n");
    // Section 4 checks the two Q: values, of which only "Gone" names a file that is not in the
    // folder.
    const std::vector<std::string> base = {"scan", "--registry", Host(reg), "--section", "4"};
    auto run = [&](const std::string& drive) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--drive", drive});
        CliResult result = cli_.Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.Lines();
    };
    const std::string folder = Host(files_ / "q");
    // A fixed drive is examined; a CD-ROM never is.
    std::vector<std::string> fixed = run("Q=" + folder);
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0].rfind("HKEY_CURRENT_USER\\Software\\Q | Gone | ", 0), 0u) << fixed[0];
    // With the ":cdrom" suffix, neither value is reported, not even the one whose file is missing.
    EXPECT_TRUE(run("Q=" + folder + ":cdrom").empty());
}

// An offline scan of a user profile: the user's classes (a UsrClass.dat export below the
// user's hive) are part of HKEY_CLASSES_ROOT, where the file types section judges them;
// Windows' own keys among them are not offered.
TEST_F(CliTest, OfflineClassesRootShowsTheUsersClasses) {
    // The classes key of one user's hive under HKEY_USERS. The scan shows its subkeys under
    // HKEY_CLASSES_ROOT.
    const std::string user = "[HKEY_USERS\\S-1-5-21-7-7-7-1001\\Software\\Classes\\";
    const std::string classes = files_.File(
        "usrclass.reg", "Windows Registry Editor Version 5.00\r\n\r\n" + user +
                            ".tqempty]\r\n\r\n" + user + "VirtualStore\\MACHINE\\SOFTWARE]\r\n");
    // Two --registry options load both files into one registry: machine.reg and the user's
    // classes.
    CliResult result = cli_.Run(
        {"scan", "--registry", Host(registryFile_), "--registry", Host(classes), "--section", "7"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> keys;
    // The key is the text before the first " | " of a text row. Rows of other roots are left out.
    for (const std::string& line : result.Lines())
        if (line.starts_with("HKEY_CLASSES_ROOT\\"))
            keys.push_back(line.substr(0, line.find(" | ")));
    // .tqempty is the only class key reported. The VirtualStore key below the same classes is not
    // offered, and neither are machine.reg's keys.
    EXPECT_EQ(keys, std::vector<std::string>{"HKEY_CLASSES_ROOT\\.tqempty"});
}

// An offline scan of an older system: the registry names its own Windows folder, and the
// file is given by a relative path that climbs out of the working folder.
TEST_F(CliTest, OfflineScanUsesTheLoadedWindowsFolderAndHostRelativePaths) {
    if (test::IsWindowsBuild())
        GTEST_SKIP() << "the Windows folder is the system's own in this build";
    // The folder c stands for drive C: below, and only live.dll exists under its WINNT\system32.
    files_.Folder("c");
    files_.Folder("c\\WINNT");
    files_.Folder("c\\WINNT\\system32");
    files_.File("c\\WINNT\\system32\\live.dll", "x");
    // A REGEDIT4 file whose SystemRoot points at C:\WINNT, and whose values reach their files
    // through %SystemRoot%.
    const std::string reg = files_.File(
        "nt4.reg", "REGEDIT4\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion]\r\n"
                   "\"SystemRoot\"=\"C:\\\\WINNT\"\r\n\r\n"
                   "[HKEY_CURRENT_USER\\Software\\Q]\r\n"
                   "\"Live\"=\"%SystemRoot%\\\\system32\\\\live.dll\"\r\n"
                   "\"Gone\"=\"%SystemRoot%\\\\system32\\\\gone.dll\"\r\n");
    // A path relative to the working folder. The assertion below requires it to begin with "..",
    // so that the program has to resolve a path that climbs out of that folder.
    const std::string relative =
        std::filesystem::relative(test::HostPathOf(reg), std::filesystem::current_path()).string();
    ASSERT_EQ(relative.rfind("..", 0), 0u) << relative;
    auto entries = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"scan",
                                         "--registry",
                                         relative,
                                         "--section",
                                         "4",
                                         "--drive",
                                         "C=" + Host(files_ / "c"),
                                         "--format",
                                         "tsv"};
        args.insert(args.end(), extra.begin(), extra.end());
        CliResult result = cli_.Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> found; // the entry field of each HKEY_CURRENT_USER row
        for (const std::string& line : result.Lines()) {
            // The entry is the second TSV field, between the first and the second tab.
            const size_t tab = line.find('\t');
            if (line.starts_with("HKEY_CURRENT_USER\\") && tab != std::string::npos)
                found.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
        }
        return Sorted(found);
    };
    // %SystemRoot% expands to the loaded C:\WINNT, which maps to c/WINNT where live.dll exists, so
    // only "Gone" is reported.
    EXPECT_EQ(entries({}), std::vector<std::string>{"Gone"});
    // With C:\Windows given instead, neither file exists under c/Windows, so both values are
    // reported.
    EXPECT_EQ(entries({"--windows-folder", "C:\\Windows"}),
              (std::vector<std::string>{"Gone", "Live"}));
}

} // namespace
} // namespace tq
