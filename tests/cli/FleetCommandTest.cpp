// The console as fleet tools run it: exit status that says whether anything was found,
// one short JSON summary instead of the rows, and a log file appended to by each run.

#include <gtest/gtest.h>

#include <regex>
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

// Fixture for the console runs: writes two exported registry files into a temp folder and keeps
// their host paths in found_ and clean_. found.reg holds a present and a missing file value plus a
// class command naming the missing file; clean.reg holds only the present value, so a scan of it
// finds nothing.
class FleetCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only present.exe is created; missing.exe never exists, so the values that name it are
        // the ones a scan reports.
        files_.File("present.exe", "x");
        // Escaped for the .reg string syntax; the file names are appended straight after this
        // folder text.
        const std::string folder = test::RegEscaped(files_.Path());
        // Section 1 finds the value, section 3 the command under both of its names.
        found_ =
            Host(files_.File("found.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                          "[HKEY_LOCAL_MACHINE\\Software\\Acme]\r\n"
                                          "\"Present\"=\"" +
                                              folder + "present.exe\"\r\n\"Missing\"=\"" + folder +
                                              "missing.exe\"\r\n\r\n"
                                              "[HKEY_CLASSES_ROOT\\AcmeFile\\shell\\open\\"
                                              "command]\r\n@=\"" +
                                              folder + "missing.exe %1\"\r\n"));
        clean_ = Host(files_.File("clean.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                               "[HKEY_LOCAL_MACHINE\\Software\\Acme]\r\n"
                                               "\"Present\"=\"" +
                                                   folder + "present.exe\"\r\n"));
    }
    // The paths given to --registry and --log in these tests all go through this conversion of the
    // temp folder's Windows path.
    std::string Host(const std::string& windowsPath) const {
        return test::HostPathOf(windowsPath).string();
    }

    CliProgram cli_;
    test::TempFolder files_;
    std::string found_, clean_;
};

// With --exit-code: 1 means rows were found, 0 means nothing was found, and 2 means an error (a
// missing root key, an absent file, an unknown summary format). Without the flag, a completed scan
// gives 0 even when it found rows.
TEST_F(FleetCommandTest, ExitCodeSaysFoundNothingFoundOrError) {
    const std::string nowhere = "HKEY_LOCAL_MACHINE\\Software\\Nowhere";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"scan", "--registry", found_, "--exit-code"}, 1},
        {{"scan", "--registry", found_, "--exit-code", "--summary", "json"}, 1},
        {{"scan", "--registry", found_}, 0}, // without the flag: the scan completed
        {{"scan", "--registry", clean_, "--exit-code"}, 0},
        {{"scan", "--registry", found_, "--root", nowhere, "--exit-code"}, 2},
        {{"scan", "--registry", Host(files_ / "absent.reg"), "--exit-code"}, 2},
        {{"scan", "--exit-code", "--summary", "xml"}, 2},
        {{"fix", "--all", "--exit-code"}, 2},
        {{"fix", "--all", "--summary", "json"}, 2},
    };
    // The arguments, joined with blanks, label any failing case in the test output.
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(cli_.Run(c.args).exitCode, c.exitCode);
    }
}

TEST_F(FleetCommandTest, SummaryIsOneShortJsonObjectInsteadOfTheRows) {
    // Elapsed time changes from run to run, so it is replaced by N before the lines are compared.
    const std::regex elapsed("\"elapsedMs\":[0-9]+");
    auto summary = [&](const std::vector<std::string>& args) {
        const CliResult result = cli_.Run(args);
        const std::vector<std::string> lines = result.Lines();
        // The summary replaces the rows, so it is exactly one line, and it stays under 2048 bytes.
        EXPECT_EQ(lines.size(), 1u) << result.out;
        EXPECT_LT(result.out.size(), 2048u);
        return lines.empty() ? std::string()
                             : std::regex_replace(lines[0], elapsed, "\"elapsedMs\":N");
    };
    // Two rows: the Missing value (section 1) and the class command (section 3), both with the
    // missing-file problem; Present gives no row.
    EXPECT_EQ(summary({"scan", "--registry", found_, "--summary", "json"}),
              // The class is one row: no twin under HKEY_LOCAL_MACHINE\Software\Classes.
              "{\"rows\":2,\"sections\":{\"1\":1,\"3\":1},\"problems\":{\"missingFile\":2},"
              "\"elapsedMs\":N,\"complete\":true,\"errors\":[]}");
    // The --summary=json form is accepted as well as the two-argument form.
    EXPECT_EQ(summary({"scan", "--registry", clean_, "--summary=json"}),
              "{\"rows\":0,\"sections\":{},\"problems\":{},\"elapsedMs\":N,\"complete\":true,"
              "\"errors\":[]}");
    // An error still gives an object to parse, the message in its errors.
    EXPECT_EQ(summary({"scan", "--registry", found_, "--root",
                       "HKEY_LOCAL_MACHINE\\Software\\Nowhere", "--summary", "json"}),
              "{\"rows\":0,\"sections\":{},\"problems\":{},\"elapsedMs\":N,\"complete\":true,"
              "\"errors\":[\"tavenquist-cli: registry key not found: "
              "HKEY_LOCAL_MACHINE\\\\Software\\\\Nowhere\"]}");
}

// One log file shared by a scan and a fix: each run appends its own lines after the earlier ones,
// and every line starts with a date and time stamp.
TEST_F(FleetCommandTest, LogIsAppendedToByScanAndFix) {
    const std::string log = files_ / "runs.log";
    ASSERT_EQ(
        cli_.Run({"scan", "--registry", found_, "--section", "1", "--log", Host(log)}).exitCode, 0);
    const CliResult fix =
        cli_.Run({"fix", "--all", "--registry", found_, "--section", "1", "--log=" + Host(log)});
    ASSERT_EQ(fix.exitCode, 0) << fix.err;
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(log, text));
    const std::string row = "HKEY_LOCAL_MACHINE\\Software\\Acme | Missing";
    const std::string problem = FormatPlaceholders(
        test::EnglishCleanerLanguage().MissingFileProblem, files_ / "missing.exe");
    std::vector<std::string> lines;
    const std::regex stamp("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ");
    // The log text is split into lines the same way the console output is.
    for (const std::string& line : CliResult{0, text, {}}.Lines()) {
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
        lines.push_back(std::regex_replace(line, stamp, ""));
    }
    // Nine lines: three from the scan (started, found, ended) and six from the fix.
    ASSERT_EQ(lines.size(), 9u) << text;
    EXPECT_EQ(lines[0], "scan started");
    EXPECT_EQ(lines[1], "found | " + row + " | " + problem);
    EXPECT_EQ(lines[2].rfind("scan ended: 1 rows, ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "fix started");
    EXPECT_EQ(lines[4], "found | " + row + " | " + problem);
    EXPECT_EQ(lines[5], "removed | " + row);
    // Only the Missing value is in section 1, so the fix removes one item and repairs none.
    EXPECT_EQ(lines[6].rfind("repaired 0, removed 1, gone 0, left 0, skipped 0; backup ", 0), 0u)
        << lines[6];
    // The loaded file is not the live registry, and the fix notes this in its log.
    EXPECT_NE(lines[7].find("only the registry loaded"), std::string::npos) << lines[7];
    EXPECT_EQ(lines[8], "fix ended: exit status 0");

    // A log that cannot be opened stops the command before anything is scanned.
    const CliResult bad = cli_.Run({"scan", "--registry", found_, "--log", Host(files_.Path())});
    // Here the log path is the temp folder itself, which cannot be opened as a file: exit status
    // 2, an error message, and nothing written to standard output.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("cannot open the log file"), std::string::npos) << bad.err;
    EXPECT_TRUE(bad.out.empty()) << bad.out;
}

} // namespace
} // namespace tq
