// The dedicated sections against the real registry of the test's Wine prefix: for each
// section one stale and one live entry are seeded with regedit (files and folders made on
// drive C:), then the console front end scans the whole prefix in Normal or Deep mode and
// its TSV rows are checked: every stale entry is reported with its section's problem,
// nothing of the live ones is.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliProcess.h"
#include "files/SystemFolders.h"
#include "registry/FastRegistry.h"
#include "registry/RegFile.h"
#include "support/ScannerRunner.h"
#include "support/TestText.h"

namespace tq {
namespace {

using test::RegEscaped;

// Every seeded key and value carries this name (COM class ids aside, see kStaleClsid).
constexpr const char* kMark = "TavenquistSect";
// The stale class id is seeded as a class whose InprocServer32 names a dll that is never made,
// plus a ProgID that points to it. Its rows carry no kMark, so ExpectRows recognises them by the
// "7A5E0C11" prefix shared by every id here.
constexpr const char* kStaleClsid = "{7A5E0C11-5EC7-4A11-9D3E-0000000A0051}";
// The live class id gets a present server dll and names an AppID. No row may mention it.
constexpr const char* kLiveClsid = "{7A5E0C11-5EC7-4A11-9D3E-0000000A0052}";
// An extension key with nothing under it, seeded by the deep scan. Its name carries no kMark, so
// ExpectRows matches its rows by this text.
constexpr const char* kStaleExtension = ".tqsx";
// The COM check gives up on a registry with fewer than five AppIDs, and a fresh Wine
// prefix has three: these make sure it runs.
constexpr const char* kAppIds[] = {
    "{7A5E0C11-5EC7-4A11-9D3E-0000000A00A1}", "{7A5E0C11-5EC7-4A11-9D3E-0000000A00A2}",
    "{7A5E0C11-5EC7-4A11-9D3E-0000000A00A3}", "{7A5E0C11-5EC7-4A11-9D3E-0000000A00A4}",
    "{7A5E0C11-5EC7-4A11-9D3E-0000000A00A5}"};

// Paths ending in a backslash are prefixes that a seeded key name is appended to. The others are
// existing keys whose values are seeded.
constexpr const char* kUninstall =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// Entries here are values named "<kind> (TrueType)", so RemoveSeeded deletes those values and
// leaves the key itself.
constexpr const char* kFonts =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// The live entry under this key is kept only by a folder of the same name under the Programs shell
// folder, which the normal-scan test creates.
constexpr const char* kMenuOrder = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion"
                                   "\\Explorer\\MenuOrder\\Start Menu\\Programs\\";
constexpr const char* kHelp = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\Help";
constexpr const char* kAppPaths =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr const char* kSharedTools = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\";
constexpr const char* kUserAssist =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\";
// Where 64-bit Windows keeps the registrations of 32-bit programs.
constexpr const char* kWow = "HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\";
// Relative, with no root: it is joined to kWow to reach the 32-bit Uninstall key.
constexpr const char* kCurrentVersion = "Microsoft\\Windows\\CurrentVersion\\";
constexpr const char* kUserFonts =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// Gets a cache key for the live 32-bit program, which has an Uninstall entry. It also gets an
// "Orphan" key, whose program has none.
constexpr const char* kArpCache = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion"
                                  "\\App Management\\ARPCache\\";
// The two class ids are seeded under Software\Classes\Wow6432Node\CLSID of HKEY_LOCAL_MACHINE.
// Only a live type library is seeded, under HKEY_CLASSES_ROOT\TypeLib.
constexpr const char* kStaleClsid32 = "{7A5E0C11-5EC7-4A11-9D3E-0000000A3251}";
constexpr const char* kLiveClsid32 = "{7A5E0C11-5EC7-4A11-9D3E-0000000A3252}";
constexpr const char* kLiveTypeLib32 = "{7A5E0C11-5EC7-4A11-9D3E-0000000A3253}";

// What the fixtures add to the registry: whole keys, and values in keys that exist anyway.
struct TSeeded {
    // Written as root name, backslash, path; RemoveSeeded splits it at the first backslash.
    std::string key;   // rooted path
    std::string value; // empty: the whole key
};

// Lists every entry any test here may seed, for both kinds, so one cleanup covers whichever test
// ran. The Count subkey of UserAssist is listed before its parent key.
std::vector<TSeeded> SeededEntries() {
    const std::string m = kMark;
    std::vector<TSeeded> seeded;
    // Each kind is a full name such as "TavenquistSectStale", so the first entry becomes the key
    // ...\Uninstall\TavenquistSectStale.
    for (const std::string& kind : {m + "Stale", m + "Live"}) {
        seeded.push_back({kUninstall + kind, ""});
        seeded.push_back({kFonts, kind + " (TrueType)"});
        seeded.push_back({kMenuOrder + kind, ""});
        seeded.push_back({"HKEY_CURRENT_USER\\Software\\" + kind, ""});
        seeded.push_back({kHelp, kind + ".hlp"});
        seeded.push_back({kAppPaths + kind + ".exe", ""});
        seeded.push_back({"HKEY_CLASSES_ROOT\\Applications\\" + kind + ".exe", ""});
        seeded.push_back({kSharedTools + kind, ""});
        seeded.push_back({"HKEY_CLASSES_ROOT\\" + kind + ".File", ""});
        seeded.push_back({"HKEY_CLASSES_ROOT\\" + kind + ".Com", ""});
        seeded.push_back({kUserAssist + kind + "\\Count", ""});
        seeded.push_back({kUserAssist + kind, ""});
    }
    const std::string wow = kWow;
    const std::string cv = kCurrentVersion;
    // The 32-bit kinds end in "Stale32"/"Live32". Their App Paths and ".Com" ProgIDs sit in the
    // ordinary keys, because that is where the 32-bit test imports them.
    for (const std::string& kind : {m + "Stale32", m + "Live32"}) {
        seeded.push_back({wow + cv + "Uninstall\\" + kind, ""});
        seeded.push_back({kArpCache + kind, ""});
        seeded.push_back({kArpCache + kind + "Orphan", ""});
        seeded.push_back({kUserFonts, kind + " (TrueType)"});
        seeded.push_back({wow + kind, ""});
        seeded.push_back({wow + "Microsoft\\Windows\\Help", kind + ".hlp"});
        seeded.push_back({kAppPaths + kind + ".exe", ""});
        seeded.push_back({wow + "Microsoft\\Shared Tools\\" + kind, ""});
        seeded.push_back({"HKEY_CLASSES_ROOT\\" + kind + ".Com", ""});
    }
    // These class keys are seeded under the 32-bit class view, not under HKEY_CLASSES_ROOT\CLSID.
    for (const char* id : {kStaleClsid32, kLiveClsid32})
        seeded.push_back(
            {std::string("HKEY_LOCAL_MACHINE\\Software\\Classes\\Wow6432Node\\CLSID\\") + id, ""});
    seeded.push_back({std::string("HKEY_CLASSES_ROOT\\TypeLib\\") + kLiveTypeLib32, ""});
    seeded.push_back({std::string("HKEY_CLASSES_ROOT\\") + kStaleExtension, ""});
    seeded.push_back({std::string("HKEY_CLASSES_ROOT\\CLSID\\") + kStaleClsid, ""});
    seeded.push_back({std::string("HKEY_CLASSES_ROOT\\CLSID\\") + kLiveClsid, ""});
    // The filler AppIDs that the deep tests import along with the live class.
    for (const char* appId : kAppIds)
        seeded.push_back({std::string("HKEY_CLASSES_ROOT\\AppID\\") + appId, ""});
    return seeded;
}

// Deletes each listed entry whether or not it exists. In SetUp this clears whatever an interrupted
// run left; in TearDown it clears this run's seeds. A new TFastRegistry is made per entry because
// entries differ in root.
void RemoveSeeded() {
    for (const TSeeded& entry : SeededEntries()) {
        // For example, "HKEY_CURRENT_USER\Software\X" has its first backslash at 17. That gives
        // the root "HKEY_CURRENT_USER" and the path "\Software\X", which keeps its leading
        // backslash.
        const size_t slash = entry.key.find('\\');
        TFastRegistry registry;
        registry.SetRootKey(TFastRegistry::RootKeyFromName(entry.key.substr(0, slash)));
        const std::string path = entry.key.substr(slash);
        // An empty value name means the key was seeded whole, so the key itself is deleted.
        if (entry.value.empty()) {
            registry.DeleteKey(path);
        } else if (registry.OpenKey(path, false)) {
            registry.DeleteValue(entry.value);
        }
    }
}

// One fixture row: the .reg lines it seeds ({T} stands for the temporary folder, escaped
// for .reg text) and either the row it must produce or, for a live entry, the name that
// no row may mention.
struct TCase {
    // Used only in failure messages, to name the case's section.
    int section;
    // Appended into a single import by SeedAndScan. It may be empty when a case only adds a name
    // that no row may mention.
    std::string reg;
    std::string key;     // expected row; empty for a live entry
    std::string entry;   // (whole key) when empty
    // Compared byte for byte with the TSV problem column, so it comes from the English language
    // texts.
    std::string problem; // language text
    // A row counts as reporting the live entry if this appears anywhere in its key or entry
    // column, so it must be unique to the live seeds.
    std::string live;    // a live entry's unique name
};

// One row of `scan --format tsv`.
struct TRow {
    // The first five TSV columns, in order; further columns are ignored.
    std::string key, entry, problem, severity, data;
};

// Undoes TSV escaping. A backslash followed by t, r or n becomes tab, CR or LF; a backslash before
// any other character yields that character, so two backslashes give one. A lone trailing
// backslash is kept. For example, the four characters a, \, t, b become a, tab, b.
std::string UnescapeTsv(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        // Takes the escaped character as well, so the loop's ++i moves past both characters.
        const char next = field[++i];
        out += next == 't' ? '\t' : next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return out;
}

// Splits each output line at every tab and unescapes each field. Lines with fewer than five fields
// are skipped.
std::vector<TRow> ParseTsv(const test::CliResult& result) {
    std::vector<TRow> rows;
    for (const std::string& line : result.Lines()) {
        std::vector<std::string> fields;
        size_t start = 0;
        // Each field ends at a tab. Whatever follows the last tab, or the whole line if it has
        // none, is the final field. So "a<tab>b" gives two fields and an empty line gives one.
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(UnescapeTsv(line.substr(start, tab - start)));
        fields.push_back(UnescapeTsv(line.substr(start)));
        if (fields.size() >= 5) // the shown fields; the exact names follow
            rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return rows;
}

class SectionsWineTest : public ::testing::Test {
protected:
    // Outside Windows builds the test is skipped. Otherwise leftovers from an earlier run are
    // removed before the test seeds its own entries.
    void SetUp() override {
        if (!test::IsWindowsBuild()) GTEST_SKIP() << "needs the system registry (Windows build)";
        RemoveSeeded();
    }
    // TearDown is still called after a skip in SetUp, so it checks the build again. The error_code
    // overload stops a failed removal from throwing.
    void TearDown() override {
        if (!test::IsWindowsBuild()) return;
        RemoveSeeded();
        std::error_code error;
        // Empty when the test made no folder, as in the first deep test.
        if (!programsFolder_.empty())
            std::filesystem::remove_all(test::HostPathOf(programsFolder_), error);
        for (const std::string& file : systemFiles_)
            platform::RemoveFile(file);
    }

    // Expected problem texts, and the text that stands for a whole key, come from the English
    // cleaner language.
    static const TCleanerLanguage& Texts() { return test::EnglishCleanerLanguage(); }

    // Seeds every case with one regedit import and returns the rows of one scan.
    std::vector<TRow> SeedAndScan(const std::vector<TCase>& cases,
                                  const std::vector<std::string>& scanArgs) {
        // The .reg header line. Each case is appended after a CRLF, so cases are separated by a
        // blank line.
        std::string text = "Windows Registry Editor Version 5.00\r\n";
        // The temporary folder path, escaped once for .reg strings. It is used as a prefix that
        // file names are appended to directly, as in "{T}missing.exe".
        const std::string escaped = RegEscaped(files_.Path());
        for (const TCase& c : cases) {
            std::string reg = c.reg;
            // Replaces every occurrence of the placeholder, not only the first.
            for (size_t at; (at = reg.find("{T}")) != std::string::npos;)
                reg.replace(at, 3, escaped);
            text += "\r\n" + reg;
        }
        const std::string regFile = files_.File("seed.reg", EncodeRegFileText(text));
        // regedit /s imports without prompting. A non-zero exit is recorded as a failure, but the
        // scan still runs, because EXPECT does not stop the test.
        EXPECT_EQ(platform::RunProgramAndWait(platform::WindowsFolder() + "\\regedit.exe",
                                              "/s \"" + regFile + "\""),
                  0);
        // One scan covers all cases. A non-zero exit fails the test and prints stderr.
        test::CliResult result = cli_.Run(scanArgs);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return ParseTsv(result);
    }

    // Each stale case's row is there with its problem; no row names a live case.
    static void ExpectRows(const std::vector<TCase>& cases, const std::vector<TRow>& rows) {
        // Gathers the rows that come from this test's seeds, for failure messages. They are picked
        // out by kMark in key or entry, by the class-id prefix, or by the stale extension.
        std::string ours;
        for (const TRow& row : rows)
            if (row.key.find(kMark) != std::string::npos ||
                row.entry.find(kMark) != std::string::npos ||
                row.key.find("7A5E0C11") != std::string::npos ||
                row.key.find(kStaleExtension) != std::string::npos)
                ours += row.key + " | " + row.entry + " | " + row.problem + "\n";
        for (const TCase& c : cases) {
            if (!c.live.empty()) {
                // For a live case, each row that names it fails on its own.
                for (const TRow& row : rows)
                    EXPECT_TRUE(row.key.find(c.live) == std::string::npos &&
                                row.entry.find(c.live) == std::string::npos)
                        << "section " << c.section << " reported a live entry: " << row.key << " | "
                        << row.entry << " | " << row.problem;
                continue;
            }
            // An empty expected entry means a whole-key row, which the scan prints with the
            // language's KeyEntryText.
            const std::string entry = c.entry.empty() ? Texts().KeyEntryText : c.entry;
            bool found = false;
            // A stale case passes if any row matches key, entry and problem exactly. Other rows
            // for the same key are allowed.
            for (const TRow& row : rows)
                found =
                    found || (row.key == c.key && row.entry == entry && row.problem == c.problem);
            EXPECT_TRUE(found) << "section " << c.section << " did not report " << c.key << " | "
                               << entry << " | " << c.problem << "\nour rows:\n"
                               << ours;
        }
    }

    test::TempFolder files_;
    test::CliProgram cli_;
    std::string programsFolder_;           // made below the real Programs folder, removed after
    std::vector<std::string> systemFiles_; // made in the prefix's system folders, removed after
};

// Seeds sections 6 and 8 to 14, one stale and one live case each. The live cases are kept only by
// the files and folder made here.
TEST_F(SectionsWineTest, NormalScanReportsEachSectionsStaleEntryAndNoLiveOne) {
    // rfind at position 0 is a prefix test. The test stops if the folder is not on C:.
    ASSERT_EQ(files_.Path().rfind("C:\\", 0), 0u) << files_.Path();
    files_.File("present.exe", "x");
    files_.File("present.ttf", "x");
    // Both help entries name the folder itself. Only a file for the live entry's name is put
    // there.
    files_.File(std::string(kMark) + "Live.hlp", "x");
    files_.File("present.dll", "x");
    // The folder name is appended directly to the returned path.
    const std::string programs = GetShellFolder("Programs");
    ASSERT_FALSE(programs.empty()) << "no Programs shell folder in this prefix";
    // Recorded before the folder is made, so TearDown removes it even if a later assertion fails.
    programsFolder_ = programs + kMark + "Live";
    std::error_code error; // a folder left by an interrupted run
    std::filesystem::remove_all(test::HostPathOf(programsFolder_), error);
    ASSERT_TRUE(platform::MakeDirectory(programsFolder_)) << programsFolder_;

    const std::string m = kMark;
    // Each pair differs in one point. Stale entries name {T}missing files that are never made,
    // while live ones name present files. In section 10 the stale key is empty and the live one
    // holds "Version". In section 13 the stale Applications key is empty and the live one has an
    // open command. The section 9 pair has identical Order data, so only the Programs folder keeps
    // the live one.
    const std::vector<TCase> cases = {
        {6,
         "[" + std::string(kUninstall) + m +
             "Stale]\r\n\"UninstallString\"=\"{T}missing.exe /x\"\r\n",
         kUninstall + m + "Stale", "", Texts().UninstallProblem, ""},
        {6,
         "[" + std::string(kUninstall) + m +
             "Live]\r\n\"UninstallString\"=\"{T}present.exe /x\"\r\n",
         "", "", "", "Uninstall\\" + m + "Live"},
        {8, "[" + std::string(kFonts) + "]\r\n\"" + m + "Stale (TrueType)\"=\"{T}missing.ttf\"\r\n",
         kFonts, m + "Stale (TrueType)", Texts().FontProblem, ""},
        {8, "[" + std::string(kFonts) + "]\r\n\"" + m + "Live (TrueType)\"=\"{T}present.ttf\"\r\n",
         "", "", "", m + "Live (TrueType)"},
        {9, "[" + std::string(kMenuOrder) + m + "Stale]\r\n\"Order\"=hex:08,00,00,00\r\n",
         kMenuOrder + m + "Stale", "", Texts().InvalidEntryProblem, ""},
        {9, "[" + std::string(kMenuOrder) + m + "Live]\r\n\"Order\"=hex:08,00,00,00\r\n", "", "",
         "", "Programs\\" + m + "Live"},
        {10, "[HKEY_CURRENT_USER\\Software\\" + m + "Stale]\r\n",
         "HKEY_CURRENT_USER\\Software\\" + m + "Stale", "", Texts().SoftwareKeyProblem, ""},
        {10, "[HKEY_CURRENT_USER\\Software\\" + m + "Live]\r\n\"Version\"=\"1\"\r\n", "", "", "",
         "Software\\" + m + "Live"},
        {11, "[" + std::string(kHelp) + "]\r\n\"" + m + "Stale.hlp\"=\"{T}\"\r\n", kHelp,
         m + "Stale.hlp", Texts().HelpFileProblem, ""},
        {11, "[" + std::string(kHelp) + "]\r\n\"" + m + "Live.hlp\"=\"{T}\"\r\n", "", "", "",
         m + "Live.hlp"},
        {12, "[" + std::string(kAppPaths) + m + "Stale.exe]\r\n@=\"{T}missing.exe\"\r\n",
         kAppPaths + m + "Stale.exe", "", Texts().AppPathProblem, ""},
        {12, "[" + std::string(kAppPaths) + m + "Live.exe]\r\n@=\"{T}present.exe\"\r\n", "", "", "",
         "App Paths\\" + m + "Live.exe"},
        {13, "[HKEY_CLASSES_ROOT\\Applications\\" + m + "Stale.exe]\r\n",
         "HKEY_CLASSES_ROOT\\Applications\\" + m + "Stale.exe", "", Texts().InvalidEntryProblem,
         ""},
        {13,
         "[HKEY_CLASSES_ROOT\\Applications\\" + m +
             "Live.exe\\shell\\open\\command]\r\n"
             "@=\"\\\"{T}present.exe\\\" \\\"%1\\\"\"\r\n",
         "", "", "", "Applications\\" + m + "Live.exe"},
        {14, "[" + std::string(kSharedTools) + m + "Stale]\r\n\"Path\"=\"{T}missing.dll\"\r\n",
         kSharedTools + m + "Stale", "", Texts().SharedToolProblem, ""},
        {14, "[" + std::string(kSharedTools) + m + "Live]\r\n\"Path\"=\"{T}present.dll\"\r\n", "",
         "", "", "Shared Tools\\" + m + "Live"},
    };
    // A normal scan, without --deep.
    ExpectRows(cases, SeedAndScan(cases, {"scan", "--format", "tsv"}));
}

// Seeds sections 7, 15 and 16, which are expected to be reported only by the deep scan.
TEST_F(SectionsWineTest, DeepScanReportsEachDeepSectionsStaleEntryAndNoLiveOne) {
    ASSERT_EQ(files_.Path().rfind("C:\\", 0), 0u) << files_.Path();
    files_.File("present.exe", "x");
    files_.File("present.dll", "x");

    const std::string m = kMark;
    const std::string classes = "HKEY_CLASSES_ROOT\\";
    const std::string stale = m + "Stale";
    const std::string live = m + "Live";
    // The stale key gets values Folder1 to Folder6, naming folders {T}Old1 to {T}Old6 that are
    // never made. Only Folder1 has to be reported. The live Tools key gets six values that all
    // name present.exe.
    std::string folders = "[HKEY_CURRENT_USER\\Software\\" + stale + "\\Folders]\r\n";
    std::string tools = "[HKEY_CURRENT_USER\\Software\\" + live + "\\Tools]\r\n";
    // n runs over the characters '1' to '6', giving one digit per value name.
    for (char n = '1'; n <= '6'; ++n) {
        folders += "\"Folder" + std::string(1, n) + "\"=\"{T}Old" + std::string(1, n) + "\"\r\n";
        tools += "\"Tool" + std::string(1, n) + "\"=\"{T}present.exe\"\r\n";
    }
    // Put in front of the live class's lines, so these AppID keys are imported with it. The live
    // class names kAppIds[0] as its AppID.
    std::string appIds;
    for (const char* appId : kAppIds)
        appIds += "[" + classes + "AppID\\" + appId + "]\r\n@=\"" + live + "\"\r\n";
    // The stale UserAssist value is named "HRZR_" plus the stale name, and a row is expected for
    // it; the live value is named with the bare live name.
    const std::vector<TCase> cases = {
        // An extension nobody opens, and a file type whose only content is its command.
        {7, "[" + classes + kStaleExtension + "]\r\n", classes + kStaleExtension, "",
         Texts().FileTypeProblem, ""},
        {7,
         "[" + classes + live +
             ".File\\shell\\open\\command]\r\n"
             "@=\"\\\"{T}present.exe\\\" \\\"%1\\\"\"\r\n",
         "", "", "", live + ".File"},
        // A folder history, and a list of programs that is no such thing.
        {15, folders, "HKEY_CURRENT_USER\\Software\\" + stale + "\\Folders", "Folder1",
         Texts().InstallerFolderProblem, ""},
        {15, tools, "", "", "", live + "\\Tools"},
        {15,
         "[" + std::string(kUserAssist) + stale + "\\Count]\r\n\"HRZR_" + stale +
             "\"=hex:00,00\r\n",
         kUserAssist + stale + "\\Count", "HRZR_" + stale, Texts().InstallerFolderProblem, ""},
        {15, "[" + std::string(kUserAssist) + live + "\\Count]\r\n\"" + live + "\"=hex:00,00\r\n",
         "", "", "", "UserAssist\\" + live},
        // A class whose server is gone, and a program identifier of that class.
        {16,
         "[" + classes + "CLSID\\" + kStaleClsid + "\\InprocServer32]\r\n@=\"{T}missing.dll\"\r\n",
         classes + "CLSID\\" + kStaleClsid, "", Texts().ComClassProblem, ""},
        {16, "[" + classes + stale + ".Com\\CLSID]\r\n@=\"" + kStaleClsid + "\"\r\n",
         classes + stale + ".Com", "", Texts().ComProgIdProblem, ""},
        {16,
         appIds + "[" + classes + "CLSID\\" + kLiveClsid + "]\r\n\"AppID\"=\"" + kAppIds[0] +
             "\"\r\n\r\n[" + classes + "CLSID\\" + kLiveClsid +
             "\\InprocServer32]\r\n@=\"{T}present.dll\"\r\n",
         "", "", "", kLiveClsid},
        {16, "[" + classes + live + ".Com\\CLSID]\r\n@=\"" + kLiveClsid + "\"\r\n", "", "", "",
         live + ".Com"},
    };
    // A deep scan of the whole prefix.
    ExpectRows(cases, SeedAndScan(cases, {"scan", "--deep", "--format", "tsv"}));
}

// A 64-bit prefix with 32-bit programs registered where 64-bit Windows keeps them: their
// files in syswow64 (named through system32, as a 32-bit program does) and in Program Files
// (x86) (named through %ProgramFiles%). Nothing of them is reported; the stale entries beside
// them are found, each under the key where it really is.
TEST_F(SectionsWineTest, DeepScanKeepsLive32BitRegistrationsAndFindsStaleOnes) {
    // The Windows folder has "\system32\" and "\syswow64\" appended, so the path is used without a
    // trailing separator.
    const std::string windows = platform::WindowsFolder();
    const std::string programs32 = platform::GetEnvironmentVariableText("ProgramFiles(x86)");
    // An empty ProgramFiles(x86) stops the test here.
    ASSERT_FALSE(programs32.empty()) << "not a 64-bit prefix";
    const std::string m = kMark;
    const std::string live = m + "Live32";
    const std::string stale = m + "Stale32";
    const std::string system32 = windows + "\\system32\\";
    // The live files go into syswow64, but the registry names them through system32. So the live
    // entries pass only if the scan looks for those names in syswow64. The stale entries name
    // "Gone32" files that are made nowhere.
    systemFiles_ = {
        windows + "\\syswow64\\" + live + ".exe", windows + "\\syswow64\\" + live + ".dll",
        windows + "\\syswow64\\" + live + ".ocx", windows + "\\syswow64\\" + live + ".hlp"};
    // Recorded before MakeDirectory so TearDown removes the folder even if a later assertion
    // fails.
    programsFolder_ = programs32 + "\\" + live;
    ASSERT_TRUE(platform::MakeDirectory(programsFolder_)) << programsFolder_;
    ASSERT_TRUE(platform::WriteWholeFile(programsFolder_ + "\\app.exe", "x"));
    for (const std::string& file : systemFiles_)
        ASSERT_TRUE(platform::WriteWholeFile(file, "x")) << file;
    // Made in the temporary folder for the live user font.
    files_.File("present.ttf", "x");

    // The system32 path, escaped for .reg strings and ending in a separator, so s + name names a
    // file there.
    const std::string s = RegEscaped(system32);
    const std::string wow = kWow;
    const std::string cv = kCurrentVersion;
    const std::string wowClasses = "HKEY_LOCAL_MACHINE\\Software\\Classes\\Wow6432Node\\CLSID\\";
    const std::string classes = "HKEY_CLASSES_ROOT\\";
    // Bare AppID keys, put in front of the stale 32-bit class's lines.
    const std::string appIds = [] {
        std::string text;
        for (const char* appId : kAppIds)
            text += "[HKEY_CLASSES_ROOT\\AppID\\" + std::string(appId) + "]\r\n";
        return text;
    }();
    // Several cases seed a stale and a live entry in one text but check only the stale row. The
    // case whose live name is the Live32 kind fails on any row naming anything Live32, so it
    // covers all of them. The class and type library ids are checked by their own cases, the last
    // of which imports nothing. The stale class is expected under HKEY_CLASSES_ROOT\WOW6432Node,
    // although it is seeded under HKLM Software\Classes\Wow6432Node. The live App Path names
    // %ProgramFiles%, while its file lies under ProgramFiles(x86).
    const std::vector<TCase> cases = {
        {6,
         "[" + wow + cv + "Uninstall\\" + stale + "]\r\n\"UninstallString\"=\"" + s + m +
             "Gone32.exe /x\"\r\n",
         wow + cv + "Uninstall\\" + stale, "", Texts().UninstallProblem, ""},
        {6,
         "[" + wow + cv + "Uninstall\\" + live + "]\r\n\"UninstallString\"=\"" + s + live +
             ".exe /x\"\r\n"
             "[" +
             std::string(kArpCache) + live + "]\r\n\"SlowInfoCache\"=hex:00\r\n",
         "", "", "", live},
        {6, "[" + std::string(kArpCache) + stale + "Orphan]\r\n\"SlowInfoCache\"=hex:00\r\n",
         kArpCache + stale + "Orphan", "", Texts().UninstallProblem, ""},
        {8,
         "[" + std::string(kUserFonts) + "]\r\n\"" + stale +
             " (TrueType)\"=\"{T}missing.ttf\"\r\n"
             "\"" +
             live + " (TrueType)\"=\"{T}present.ttf\"\r\n",
         kUserFonts, stale + " (TrueType)", Texts().FontProblem, ""},
        {10, "[" + wow + stale + "]\r\n[" + wow + live + "]\r\n\"Version\"=\"1\"\r\n", wow + stale,
         "", Texts().SoftwareKeyProblem, ""},
        {11,
         "[" + wow + "Microsoft\\Windows\\Help]\r\n\"" + stale + ".hlp\"=\"" + s + "\"\r\n\"" +
             live + ".hlp\"=\"" + s + "\"\r\n",
         wow + "Microsoft\\Windows\\Help", stale + ".hlp", Texts().HelpFileProblem, ""},
        {12,
         "[" + std::string(kAppPaths) + stale + ".exe]\r\n@=\"" + s + m +
             "Gone32.exe\"\r\n"
             "[" +
             kAppPaths + live + ".exe]\r\n@=\"%ProgramFiles%\\\\" + live + "\\\\app.exe\"\r\n",
         kAppPaths + stale + ".exe", "", Texts().AppPathProblem, ""},
        {14,
         "[" + wow + "Microsoft\\Shared Tools\\" + stale + "]\r\n\"Path\"=\"" + s + m +
             "Gone32.dll\"\r\n"
             "[" +
             wow + "Microsoft\\Shared Tools\\" + live + "]\r\n\"Path\"=\"" + s + live +
             ".dll\"\r\n",
         wow + "Microsoft\\Shared Tools\\" + stale, "", Texts().SharedToolProblem, ""},
        {16,
         appIds + "[" + wowClasses + kStaleClsid32 + "\\InprocServer32]\r\n@=\"" + s + m +
             "Gone32.dll\"\r\n",
         classes + "WOW6432Node\\CLSID\\" + kStaleClsid32, "", Texts().ComClassProblem, ""},
        {16, "[" + classes + stale + ".Com\\CLSID]\r\n@=\"" + kStaleClsid32 + "\"\r\n",
         classes + stale + ".Com", "", Texts().ComProgIdProblem, ""},
        {16,
         "[" + wowClasses + kLiveClsid32 + "\\InprocServer32]\r\n@=\"" + s + live +
             ".dll\"\r\n"
             "[" +
             classes + live + ".Com\\CLSID]\r\n@=\"" + kLiveClsid32 +
             "\"\r\n"
             "[" +
             classes + "TypeLib\\" + kLiveTypeLib32 + "\\1.0\\0\\win32]\r\n@=\"" + s + live +
             ".ocx\"\r\n",
         "", "", "", kLiveClsid32},
        {16, "", "", "", "", kLiveTypeLib32},
    };
    // A deep scan of the whole prefix, with the 32-bit seeds in place.
    ExpectRows(cases, SeedAndScan(cases, {"scan", "--deep", "--format", "tsv"}));
}

} // namespace
} // namespace tq
