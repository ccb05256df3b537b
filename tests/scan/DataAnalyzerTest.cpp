// Does a registry text name a missing file? Real files in a temporary folder; the scanner's
// ignore list, built-in exclusions and drive list come in through the analysis host.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "DataAnalyzerTestSupport.h"
#include "files/FastCache.h"
#include "files/FileAttributeMemo.h"
#include "files/FileExistence.h"
#include "support/TempFolder.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "scan/DataAnalyzer.h"

namespace tq {
namespace {

using test::Replace;
using test::ScopedVariable;
using test::TestHost;

// A temporary folder with a file layout; "{T}" in a text stands for the folder (with its
// trailing backslash).
class Layout {
public:
    explicit Layout(const std::vector<std::string>& entries = {}) {
        for (const std::string& relative : entries) {
            for (size_t at = relative.find('\\'); at != std::string::npos;
                 at = relative.find('\\', at + 1))
                if (!SafeDirectoryExists(folder_ / relative.substr(0, at)))
                    folder_.Folder(relative.substr(0, at));
            if (relative.back() != '\\') folder_.File(relative, "x");
        }
    }
    std::string operator()(const std::string& text) const {
        return Replace(text, "{T}", folder_.Path());
    }
    char DriveLetter() const {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(folder_.Path()[0])));
    }

private:
    test::TempFolder folder_;
};

struct Case {
    const char* name;
    std::string text;               // "{T}" is the temporary folder
    std::vector<std::string> files; // below the folder; a trailing backslash makes a folder
    int verdict;
    int status;
    std::string detail; // "{T}" expanded; "=" means the text itself
    std::string match;
    std::string ignore = {}; // one ignore-list entry
    bool tempDriveRemovable = false;
};

TEST(DataAnalysis, Verdicts) {
    const Case cases[] = {
        {"too short", "C:", {}, 2, 1, "", ""},
        {"plain words", "just some words, no path", {}, 2, 1, "", ""},
        {"a single percent sign", "50% off", {}, 2, 1, "", ""},
        {"an existing file", "{T}App\\app.exe", {"App\\app.exe"}, 2, 0, "=", ""},
        {"an existing folder", "{T}App", {"App\\"}, 2, 0, "=", ""},
        {"a missing file", "{T}App\\gone.exe", {"App\\"}, 0, 0, "{T}App\\gone.exe", ""},
        {"quoted command line with switches",
         "\"{T}App\\gone.exe\" /s /v:3",
         {"App\\"},
         0,
         0,
         "{T}App\\gone.exe",
         ""},
        {"quoted command line, program there",
         "\"{T}App\\app.exe\" /s \"%1\"",
         {"App\\app.exe"},
         2,
         0,
         "=",
         ""},
        {"icon index after the file",
         "{T}Icons\\gone.ico,1",
         {"Icons\\"},
         0,
         0,
         "{T}Icons\\gone.ico",
         ""},
        {"rundll32 line, library there",
         "rundll32.exe {T}Sys\\shell.dll,Control_RunDLL",
         {"Sys\\shell.dll"},
         2,
         0,
         "=",
         ""},
        {"rundll32 line, library gone",
         "rundll32.exe {T}Sys\\gone.dll,Control_RunDLL",
         {"Sys\\"},
         0,
         0,
         "{T}Sys\\gone.dll",
         ""},
        // The detail names the missing candidate even when another one exists.
        {"missing program, existing document",
         "{T}App\\gone.exe {T}Docs\\readme.txt",
         {"Docs\\readme.txt"},
         2,
         0,
         "{T}App\\gone.exe",
         ""},
        {"semicolon list, all gone", "{T}a\\one.dll;{T}b\\two.dll", {}, 0, 0, "{T}b\\two.dll", ""},
        {"semicolon list, one there",
         "{T}a\\one.dll;{T}b\\two.dll",
         {"b\\two.dll"},
         2,
         0,
         "{T}a\\one.dll",
         ""},
        {"file name glued to text", "{T}App\\app.exeSomeMoreText", {"App\\app.exe"}, 2, 0, "=", ""},
        {"path after words",
         "Installed from {T}Setup\\setup.exe yesterday",
         {"Setup\\setup.exe"},
         2,
         0,
         "=",
         ""},
        {"trailing single percent sign",
         "{T}App\\gone.exe 100%",
         {"App\\"},
         0,
         0,
         "{T}App\\gone.exe",
         ""},
        {"UNC path", "\\\\server\\share\\gone.exe", {}, 2, 1, "", ""},
        {"URL", "http://www.example.com/gone.html", {}, 2, 1, "", ""},
        {"GUID", "{00000000-0000-0000-0000-000000000000}", {}, 2, 1, "", ""},
        {"device namespace", "C:\\\\?\\Volume{1}\\gone.dll", {}, 2, 1, "", ""},
        {"no drive letter before the colon", "1:\\gone.exe and 2:\\more.dll", {}, 2, 1, "", ""},
        {"ignore-list entry excuses",
         "{T}Nero\\gone.exe",
         {},
         1,
         0,
         "{T}Nero\\gone.exe",
         "Nero",
         "nero"},
        {"ignore-list entry inside a longer word",
         "{T}Neron\\gone.exe",
         {},
         1,
         0,
         "{T}Neron\\gone.exe",
         "Nero",
         "nero"},
        {"built-in exclusion excuses",
         "{T}Firewall\\gone.exe",
         {},
         1,
         0,
         "{T}Firewall\\gone.exe",
         "{T}Firewall\\gone.exe"},
        {"ignore-list entry in another case of a letter outside ASCII",
         "{T}M\xC3\xBCller\\gone.exe",
         {},
         1,
         0,
         "{T}M\xC3\xBCller\\gone.exe",
         "M\xC3\x9Cller",
         "m\xC3\x9Cller"}, // MÜLLER as the ignore file is read, for Müller
        // A program named without its extension runs as .exe (or .com, .bat, .cmd).
        {"program without extension, arguments after it",
         "{T}Sys\\rundll32 shell32.dll,Control_RunDLL x.cpl",
         {"Sys\\rundll32.exe"},
         2,
         0,
         "=",
         ""},
        {"program without extension in a folder with spaces",
         "{T}App Dir\\app -minimized",
         {"App Dir\\app.exe"},
         2,
         0,
         "=",
         ""},
        {"quoted program without extension",
         "\"{T}App Dir\\app\" -minimized",
         {"App Dir\\app.exe"},
         2,
         0,
         "=",
         ""},
        {"command script without extension", "{T}Tools\\run /q", {"Tools\\run.cmd"}, 2, 0, "=", ""},
        {"program without extension, none of its forms there",
         "{T}App Dir\\gone -minimized",
         {"App Dir\\gone.txt"},
         0,
         0,
         "{T}App Dir\\gone -minimized",
         ""},
        // A folder or a file without extension, then switches with backslashes of their own.
        {"folder and switches", "{T}Windows -x settings\\data", {"Windows\\"}, 2, 0, "=", ""},
        {"file without extension and switches",
         "{T}Tools\\prog -x settings\\data",
         {"Tools\\prog"},
         2,
         0,
         "=",
         ""},
        {"folder gone, switches after it",
         "{T}Gone -x settings\\data",
         {},
         0,
         0,
         "{T}Gone -x settings\\data",
         ""},
        {"words that are no switches after a folder",
         "{T}Windows x settings\\data",
         {"Windows\\"},
         0,
         0,
         "{T}Windows x settings\\data",
         ""},
        // The detail names the missing file as the text does, its extension whole.
        {"missing console", "{T}Sys\\services.msc", {"Sys\\"}, 0, 0, "=", ""},
        {"missing picture", "{T}Web\\img0.jpg", {"Web\\"}, 0, 0, "=", ""},
        {"missing cursor", "{T}Cursors\\aero_working.ani", {"Cursors\\"}, 0, 0, "=", ""},
        {"missing theme", "{T}Themes\\Aero\\Aero.msstyles", {"Themes\\"}, 0, 0, "=", ""},
        {"missing manifest", "{T}App\\AppxManifest.appxmanifest", {"App\\"}, 0, 0, "=", ""},
        {"missing file name glued to text",
         "{T}App\\gone.exeSomeMoreText",
         {"App\\"},
         0,
         0,
         "{T}App\\gone.exe",
         ""},
        // A multi-string's items come one per line: the detail is the item of the file.
        {"multi-string items",
         "{T}Gone Folder\r\nComments starting with a semicolon\r\n|Lines",
         {},
         0,
         0,
         "{T}Gone Folder",
         ""},
        {"file on a removable drive", "{T}gone.exe", {}, 2, 1, "", "", "", true},
        {"removable drive first, fixed one later",
         "Q:\\setup.exe {T}gone.dll",
         {},
         0,
         0,
         "{T}gone.dll",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout t(c.files);
        TestHost host;
        host.ignoreList =
            c.ignore.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.ignore};
        host.removable = c.tempDriveRemovable ? std::string(1, t.DriveLetter()) + "q" : "q";
        TDataAnalyzer analyzer(host.Host(), host.Files());
        const std::string text = t(c.text);
        const TAnalyzerResult r = analyzer.CheckDataForMissingFiles(text);
        EXPECT_EQ(r.Verdict, c.verdict) << text;
        EXPECT_EQ(r.Status, c.status) << text;
        EXPECT_EQ(r.Detail, c.detail == "=" ? text : t(c.detail)) << text;
        EXPECT_EQ(r.Match, t(c.match)) << text;
    }
}

TEST(DataAnalysis, EnvironmentVariables) {
    const Layout t({"App\\Sub\\", "App\\there.dll"});
    const ScopedVariable dir("TQ_ANALYZER_DIR", t("{T}App"));
    const ScopedVariable sub("TQ_SUB", "Sub");
    const ScopedVariable file("TQ_FILE", "gone.dll");
    const ScopedVariable whole("TQ_ANALYZER_FILE", t("{T}App\\gone.dll"));
    const ScopedVariable shortName("TQ", t("{T}App"));
    const ScopedVariable longName("TQ_NAME_OF_19_CHARS", t("{T}App"));
    struct VariableCase {
        std::string text;
        int verdict;
        int status;
        std::string detail; // "{T}" expanded; "=" the text itself
    };
    const VariableCase cases[] = {
        {"%TQ_ANALYZER_DIR%\\gone.dll", 0, 0, "{T}App\\gone.dll"},
        {"%TQ_ANALYZER_DIR%\\there.dll", 2, 0, "="},
        // The closing sign is the last character of the text.
        {"%TQ_ANALYZER_FILE%", 0, 0, "{T}App\\gone.dll"},
        // A variable after the drive path is expanded too.
        {"{T}App\\%TQ_FILE%", 0, 0, "{T}App\\gone.dll"},
        // Names of fewer than 3 or more than 18 characters are not expanded.
        {"%TQ%\\there.dll", 2, 1, ""},
        {"%TQ_NAME_OF_19_CHARS%\\there.dll", 2, 1, ""},
        // More than four signs: the first pairs, then a walk over the rest.
        {"%TQ_ANALYZER_DIR%\\%TQ_SUB%\\%TQ_FILE%", 0, 0, "{T}App\\Sub\\gone.dll"},
        {"%TQ_ANALYZER_DIR%\\%TQ_SUB%\\x\\%TQ_FILE% %%", 0, 0, "{T}App\\Sub\\x\\gone.dll"},
        // An unknown variable stays as written: nothing to examine.
        {"%TQ_NO_SUCH_VARIABLE%\\gone.dll", 2, 1, ""},
    };
    for (const VariableCase& c : cases) {
        TestHost host;
        TDataAnalyzer analyzer(host.Host(), host.Files());
        const std::string text = t(c.text);
        const TAnalyzerResult r = analyzer.CheckDataForMissingFiles(text);
        EXPECT_EQ(r.Verdict, c.verdict) << text;
        EXPECT_EQ(r.Status, c.status) << text;
        EXPECT_EQ(r.Detail, c.detail == "=" ? text : t(c.detail)) << text;
    }
}

TEST(DataAnalysis, SystemRootIsExpanded) {
    TestHost host;
    TDataAnalyzer analyzer(host.Host(), host.Files());
    const TAnalyzerResult r =
        analyzer.CheckDataForMissingFiles("%SystemRoot%\\system32\\tq-no-such-library.dll");
    EXPECT_EQ(r.Verdict, 0);
    EXPECT_TRUE(
        TextEquals(r.Detail, platform::WindowsFolder() + "\\system32\\tq-no-such-library.dll"))
        << r.Detail;
}

TEST(DataAnalysis, UserAssistNamesAreDecodedFirst) {
    const Layout t({"App\\"});
    const std::string plain = t("UEME_RUNPATH:{T}App\\gone.exe");
    TestHost host;
    TDataAnalyzer analyzer(host.Host(), host.Files());
    const TAnalyzerResult r = analyzer.CheckDataForMissingFiles(Rot13Text(plain));
    EXPECT_EQ(r.Verdict, 0);
    EXPECT_EQ(r.Detail, t("{T}App\\gone.exe"));
}

TEST(DataAnalysis, StopRequestEndsBeforeTheFileSystem) {
    const Layout t;
    TestHost host;
    host.stop = true;
    TDataAnalyzer analyzer(host.Host(), host.Files());
    const TAnalyzerResult r = analyzer.CheckDataForMissingFiles(t("{T}gone.exe"));
    EXPECT_EQ(r.Verdict, 2);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(host.fileSystemCalls, 0);
}

TEST(DataAnalysis, FailingHostLeavesNothingToReport) {
    const Layout t;
    TestHost host;
    host.throwOnIgnoreLookup = true;
    TDataAnalyzer analyzer(host.Host(), host.Files());
    const TAnalyzerResult r = analyzer.CheckDataForMissingFiles(t("{T}gone.exe"));
    EXPECT_EQ(r.Verdict, 2);
    EXPECT_EQ(r.Status, 0);
}

TEST(DataAnalysis, RepeatedTextsComeFromTheCache) {
    const Layout t({"App\\app.exe"});
    TestHost host;
    TDataAnalyzer analyzer(host.Host(), host.Files());
    for (const std::string& text : {t("{T}App\\gone.exe /s"), t("\"{T}App\\app.exe\" %1")}) {
        const TAnalyzerResult first = analyzer.CheckDataForMissingFiles(text);
        const int calls = host.fileSystemCalls;
        EXPECT_GT(calls, 0);
        // Same text, and the same in other ASCII letter case: no file system call.
        EXPECT_EQ(analyzer.CheckDataForMissingFiles(text), first) << text;
        EXPECT_EQ(analyzer.CheckDataForMissingFiles(AsciiUpperCase(text)).Verdict, first.Verdict);
        EXPECT_EQ(host.fileSystemCalls, calls) << text;
        host.fileSystemCalls = 0;
    }
    EXPECT_EQ(analyzer.ResultCache().Count(), 2);

    analyzer.Clear();
    EXPECT_EQ(analyzer.ResultCache().Count(), 0);
    EXPECT_EQ(analyzer.CandidateCache().Count(), 0);
}

TEST(DataAnalysis, ScannersOfOneScanShareWhatNamesNothing) {
    // Two scanners of one scan meet the same texts (two of them walk the same user hive):
    // a text in which the first found nothing existing costs the second none of the tries,
    // and gives it the same verdict.
    const Layout t({"App\\app.exe"});
    const auto shared = std::make_shared<TFileAttributeMemo>();
    TestHost firstHost;
    TestHost secondHost;
    TAnalysisFileLayer firstFiles = firstHost.Files();
    TAnalysisFileLayer secondFiles = secondHost.Files();
    firstFiles.Answers = shared;
    secondFiles.Answers = shared;
    TDataAnalyzer first(firstHost.Host(), std::move(firstFiles));
    TDataAnalyzer second(secondHost.Host(), std::move(secondFiles));
    const std::string gone = t("{T}App\\Sub Folder\\gone tool.exe -x /y");
    const TAnalyzerResult verdict = first.CheckDataForMissingFiles(gone);
    EXPECT_EQ(verdict.Verdict, avMissing);
    EXPECT_EQ(second.CheckDataForMissingFiles(gone), verdict);
    EXPECT_LT(secondHost.fileSystemCalls * 2, firstHost.fileSystemCalls);

    // What exists is still looked for by each.
    const std::string present = t("\"{T}App\\app.exe\" %1");
    EXPECT_EQ(first.CheckDataForMissingFiles(present).Verdict, avClean);
    EXPECT_EQ(second.CheckDataForMissingFiles(present).Verdict, avClean);
}

TEST(DataAnalysis, TextAnalysedBeforeCountsAsExistingWhenResultCacheForgotIt) {
    // The candidate cache keeps the record a text had while it was analysed (status 0). When
    // the result cache has dropped the text, a new analysis takes that record and reports
    // nothing rather than reporting twice.
    const Layout t;
    TestHost host;
    TDataAnalyzer analyzer(host.Host(), host.Files());
    const std::string text = t("{T}gone.exe");
    EXPECT_EQ(analyzer.CheckDataForMissingFiles(text).Verdict, 0);
    analyzer.ResultCache().Clear();
    EXPECT_EQ(analyzer.CheckDataForMissingFiles(text).Verdict, 2);
}

TEST(AnalyzeCandidate, Statuses) {
    const Layout t({"App\\app.exe", "IncrediMail\\"});
    struct CandidateCase {
        const char* name;
        std::string text;
        int status;
        std::string detail;
        std::string match;
        int ignoreLookups;
    };
    const CandidateCase cases[] = {
        {"exists at the first try", "{T}App\\app.exe", 0, "{T}App\\app.exe", "", 0},
        {"exists after the quote is cut", "{T}App\\app.exe\" -x", 0, "{T}App\\app.exe\" -x", "", 0},
        {"missing", "{T}App\\gone.exe -x", 2, "{T}App\\gone.exe -x", "", 1},
        {"missing, ignore-list entry", "{T}Nero\\gone.exe", 3, "{T}Nero\\gone.exe", "Nero", 1},
        {"missing, built-in exclusion", "{T}Firewall\\x.exe", 3, "{T}Firewall\\x.exe",
         "{T}Firewall\\x.exe", 1},
        {"mail client file", "{T}IncrediMail\\Bin\\ImSpool.dll", 1,
         "{T}IncrediMail\\Bin\\ImSpool.dll", "", 0},
        {"nothing left after the cut", "\"{T}gone.exe", 1, "\"{T}gone.exe", "", 0},
    };
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        host.ignoreList = {"nero"};
        TDataAnalyzer analyzer(host.Host(), host.Files());
        const TAnalyzerResult r = analyzer.AnalyzeCandidate(t(c.text));
        EXPECT_EQ(r.Status, c.status);
        EXPECT_EQ(r.Detail, t(c.detail));
        EXPECT_EQ(r.Match, t(c.match));
        EXPECT_EQ(host.ignoreLookups, c.ignoreLookups);
    }
}

} // namespace
} // namespace tq
