// The reporting pipeline of a scanner, driven directly: the reporter hands every finished
// row to its Deliver callback on the calling thread.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/MemoryRegistry.h"
#include "support/ScannerRunner.h"
#include "platform/System.h"
#include "scan/ScanReporter.h"
#include "scan/SectionContext.h"
#include "files/TextFunctions.h"
#include "scan/ScanDates.h"

namespace tq {
namespace {

using test::EnglishCleanerLanguage;
using test::TScopedMemoryRegistry;

// Wraps one TScanReporter so a test can feed it reports and read back every row it delivers, in
// order, from items. stop is declared before scanner, so it is already built when the constructor
// hands it to the scanner; swapping the two declarations would pass an unconstructed atomic. The
// std::atomic member makes the class neither copyable nor movable, so the this captured by Deliver
// stays valid for the reporter's whole life.
class TReporter {
public:
    // Defaults to empty options and the English language. The language is set before any report,
    // so problem texts and the whole-key marker come from it.
    explicit TReporter(TScanOptions options = {},
                       const TCleanerLanguage& language = EnglishCleanerLanguage())
        : scanner(std::make_unique<TScanReporter>(options, stop)) {
        scanner->SetLanguage(language);
        // Deliver runs on the calling thread, so each report call has already appended its row, or
        // nothing, by the time it returns.
        scanner->Deliver = [this](const TNewItem& item) { items.push_back(item); };
    }
    // A value report of a section (not nested).
    void Report(const std::string& key, const std::string& entry, const std::string& data,
                int code = pcMissingFile, const std::string& detail = "C:\\Gone\\app.exe",
                double date = 0) {
        // The scanner takes the date ahead of the code, unlike this helper's order. The defaults
        // make a missing-file report whose detail is a path, so a bare Report(key, entry, data)
        // yields one row unless a filter drops it.
        scanner->ReportInvalidItem(key, entry, data, date, code, detail, false);
    }
    // A whole-key report of a section.
    void ReportKey(const std::string& key, int code, const std::string& detail = "") {
        // A whole-key report passes the language's marker text as both entry and data. It is read
        // from the scanner's own language, so it follows whatever language the constructor was
        // given.
        const std::string& k = scanner->Language().KeyEntryText;
        scanner->ReportInvalidItem(key, k, k, 0, code, detail, false);
    }
    // Flattens rows to "key | entry" strings, so one comparison checks both which rows came out
    // and their order.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const TNewItem& item : items)
            keys.push_back(item.Key + " | " + item.Entry);
        return keys;
    }

    // Shared with the scanner by reference; setting it before a report must stop all delivery.
    std::atomic<bool> stop{false};
    std::unique_ptr<TScanReporter> scanner;
    // Every delivered row, appended by Deliver; tests clear it to start counting afresh.
    std::vector<TNewItem> items;
};

// The marker of whole-key rows in the default language, for building expected entries.
const std::string& WholeKey() {
    return EnglishCleanerLanguage().KeyEntryText;
}

// One value report, traced field by field: the trailing backslash leaves the key, the empty entry
// shows as "@", the data loses its outer blanks, a zero date shows the not-available text, and a
// missing-file report fills the template with its detail at severity 4.
TEST(Reporting, FillsTheItemFromAValueReport) {
    TScanOptions options;
    // Abbreviation 0 keeps the full hive name, so the display key equals the key.
    options.KeyAbbreviation = 0;
    TReporter r(options);
    r.Report("HKEY_CURRENT_USER\\Software\\Vendor\\", "", "  C:\\Gone\\app.exe  ");
    ASSERT_EQ(r.items.size(), 1u);
    const TNewItem& item = r.items[0];
    const TCleanerLanguage& en = EnglishCleanerLanguage();
    EXPECT_EQ(item.Key, "HKEY_CURRENT_USER\\Software\\Vendor");
    EXPECT_EQ(item.SourceKey, item.Key);
    EXPECT_EQ(item.DisplayKey, item.Key);
    EXPECT_EQ(item.Entry, "@");
    EXPECT_EQ(item.Data, "C:\\Gone\\app.exe");
    EXPECT_EQ(item.DateText, en.NotAvailableText);
    EXPECT_EQ(item.Problem, FormatPlaceholders(en.MissingFileProblem, "C:\\Gone\\app.exe"));
    EXPECT_EQ(item.Severity, "4");
    EXPECT_TRUE(item.Spare.empty());
    EXPECT_FALSE(item.Ignored);
}

// Abbreviation 1 shortens the hive and adds a trailing backslash; 2 also shortens Software to
// Soft. Data of several lines, split by CR LF or a lone CR, shows its first line plus " ...", a
// tab is removed, and empty data shows the not-available text, marked by nullptr in the table.
TEST(Reporting, ShowsKeysDataAndDatesAsTheListExpects) {
    struct TCase {
        int Abbreviation;
        const char* Key;
        const char* Data;
        const char* WantKey;
        const char* WantDisplay;
        const char* WantData;
    } cases[] = {
        // Only the first SOFTWARE, only in exact upper case, becomes Software.
        {0, "HKEY_LOCAL_MACHINE\\SOFTWARE\\X\\SOFTWARE", "d",
         "HKEY_LOCAL_MACHINE\\Software\\X\\SOFTWARE", "HKEY_LOCAL_MACHINE\\Software\\X\\SOFTWARE",
         "d"},
        {0, "HKEY_LOCAL_MACHINE\\software\\X", "d", "HKEY_LOCAL_MACHINE\\software\\X",
         "HKEY_LOCAL_MACHINE\\software\\X", "d"},
        {1, "HKEY_LOCAL_MACHINE\\Software\\Vendor", "d", "HKEY_LOCAL_MACHINE\\Software\\Vendor",
         "HKLM\\Software\\Vendor\\", "d"},
        {2, "HKEY_LOCAL_MACHINE\\Software\\Vendor", "d", "HKEY_LOCAL_MACHINE\\Software\\Vendor",
         "HKLM\\Soft\\Vendor\\", "d"},
        // Data of several lines shows its first line.
        {0, "HKEY_CURRENT_USER\\Vendor", "first\r\nsecond", "HKEY_CURRENT_USER\\Vendor",
         "HKEY_CURRENT_USER\\Vendor", "first ..."},
        {0, "HKEY_CURRENT_USER\\Vendor", "first\rsecond", "HKEY_CURRENT_USER\\Vendor",
         "HKEY_CURRENT_USER\\Vendor", "first ..."},
        {0, "HKEY_CURRENT_USER\\Vendor", "a\tb", "HKEY_CURRENT_USER\\Vendor",
         "HKEY_CURRENT_USER\\Vendor", "ab"},
        {0, "HKEY_CURRENT_USER\\Vendor", "", "HKEY_CURRENT_USER\\Vendor",
         "HKEY_CURRENT_USER\\Vendor", nullptr},
    };
    // A fresh reporter per case, so items holds only that case's row.
    for (const TCase& c : cases) {
        TScanOptions options;
        options.KeyAbbreviation = c.Abbreviation;
        TReporter r(options);
        r.Report(c.Key, "Path", c.Data);
        ASSERT_EQ(r.items.size(), 1u) << c.Key;
        EXPECT_EQ(r.items[0].Key, c.WantKey);
        EXPECT_EQ(r.items[0].DisplayKey, c.WantDisplay);
        EXPECT_EQ(r.items[0].Data,
                  c.WantData ? c.WantData : EnglishCleanerLanguage().NotAvailableText);
    }
}

// The date format is applied to the key date in local time; 15 June at noon stays in June under
// any zone offset, so "2021-06" holds everywhere.
TEST(Reporting, ShowsAKeyDateInLocalTimeWithTheGivenFormat) {
    TScanOptions options;
    options.DateFormat = "yyyy-mm";
    TReporter r(options);
    // Mid-month, so no time zone moves it to another month.
    r.Report("HKEY_CURRENT_USER\\Vendor", "Path", "d", pcMissingFile, "C:\\x",
             platform::EncodeDateTime(2021, 6, 15, 12, 0, 0));
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].DateText, "2021-06");
}

// Each code picks its own template and severity. Codes 106 and 112 show a non-empty detail in
// place of their template, 108 and 109 share one text at severities 2 and 3, and an unknown code
// such as 999 still makes a row, with a fixed error text at severity 1.
TEST(Reporting, ChoosesProblemTextAndSeverityByCode) {
    const TCleanerLanguage& en = EnglishCleanerLanguage();
    struct TCase {
        int Code;
        std::string Detail;
        std::string Problem;
        const char* Severity;
    } cases[] = {
        {101, "", en.UninstallProblem, "3"},
        {102, "C:\\x.exe", FormatPlaceholders(en.MissingFileProblem, "C:\\x.exe"), "4"},
        {103, "", en.AppPathProblem, "3"},
        {104, "", en.FileTypeProblem, "3"},
        {105, "", en.FontProblem, "3"},
        {106, "", en.ComProblem, "3"},
        {106, "Class without server", "Class without server", "3"},
        {107, "", en.HelpFileProblem, "3"},
        {108, "", en.InvalidEntryProblem, "2"},
        {109, "", en.InvalidEntryProblem, "3"},
        {110, "", en.SharedToolProblem, "2"},
        {111, "", en.SoftwareKeyProblem, "2"},
        {112, "", en.InstallerFolderProblem, "1"},
        {112, en.HistoryListProblem, en.HistoryListProblem, "1"},
        {999, "", "Internal error 091", "1"},
    };
    for (const TCase& c : cases) {
        TReporter r;
        r.Report("HKEY_CURRENT_USER\\Vendor", "Path", "d", c.Code, c.Detail);
        ASSERT_EQ(r.items.size(), 1u) << c.Code;
        // Keeps the table honest: an empty expected text would stand for a dropped row, not for
        // the text the code chose.
        EXPECT_FALSE(c.Problem.empty()) << c.Code;
        EXPECT_EQ(r.items[0].Problem, c.Problem) << c.Code;
        EXPECT_EQ(r.items[0].Severity, c.Severity) << c.Code;
    }
}

// A row whose problem text comes out empty is not delivered.
TEST(Reporting, DropsItemsWithoutAProblemText) {
    TCleanerLanguage language = EnglishCleanerLanguage();
    // Given a detail, a template with no placeholder yields no text, so the first report is
    // dropped.
    language.MissingFileProblem = "File missing"; // lost its "{1}"
    // An emptied template drops every report of that code.
    language.FileTypeProblem.clear();
    TReporter r({}, language);
    r.Report("HKEY_CURRENT_USER\\Vendor", "Path", "d", pcMissingFile, "C:\\x.exe");
    r.Report("HKEY_CURRENT_USER\\Vendor", "Path", "d", pcFileType, "");
    EXPECT_TRUE(r.items.empty());
    // A missing-file report without detail keeps the rest of its template.
    r.Report("HKEY_CURRENT_USER\\Vendor", "Path", "d", pcMissingFile, "");
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].Problem, "File missing");
}

// Keys named like history lists get severity 1, and SkipHistoryLists drops them instead.
TEST(Reporting, HistoryListItemsGetTheLowestSeverityOrAreSkipped) {
    const char* keys[] = {
        "HKEY_CURRENT_USER\\Software\\Editor\\RecentFileList",
        "HKEY_CURRENT_USER\\Software\\Editor\\OpenSaveMRU",
        "HKEY_CURRENT_USER\\Software\\Classes\\Local Settings\\MuiCache",
    };
    // Each key is checked twice, kept under default options and dropped with the skip option.
    for (const char* key : keys) {
        TReporter kept;
        kept.Report(key, "File1", "C:\\Gone\\a.txt");
        ASSERT_EQ(kept.items.size(), 1u) << key;
        EXPECT_EQ(kept.items[0].Severity, "1") << key;

        TScanOptions options;
        options.SkipHistoryLists = true;
        TReporter skipped(options);
        skipped.Report(key, "File1", "C:\\Gone\\a.txt");
        EXPECT_TRUE(skipped.items.empty()) << key;
    }
    // The words are looked for in the key and entry, not in the data.
    TScanOptions options;
    options.SkipHistoryLists = true;
    TReporter r(options);
    // "MRU" appears only in the data here, so the row stays.
    r.Report("HKEY_CURRENT_USER\\Software\\Editor", "Path", "C:\\MRU\\a.txt");
    EXPECT_EQ(r.items.size(), 1u);
}

// A plain ignore entry suppresses a row when its text occurs, in any letter case, within the key,
// the entry or the data. "Ner" does not contain "nero", so the fourth case is reported.
TEST(Reporting, IgnoreListEntriesSuppressByTextAnywhere) {
    // The prefixed entry names one exact key and value: another value name or a subkey of that key
    // is still reported.
    const std::vector<std::string> ignore = {"nero",
                                             "ravur:hkey_current_user\\software\\vendor\\keep"};
    TScanOptions options;
    options.IgnoreList = &ignore;
    struct TCase {
        const char* Key;
        const char* Entry;
        const char* Data;
        bool Reported;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Ahead\\NERO Burning", "Path", "C:\\x.exe", false},
        {"HKEY_CURRENT_USER\\Software\\Ahead", "NeroHome", "C:\\x.exe", false},
        {"HKEY_CURRENT_USER\\Software\\Ahead", "Path", "C:\\Programs\\Neroxx\\x.exe", false},
        {"HKEY_CURRENT_USER\\Software\\Ahead", "Path", "C:\\Programs\\Ner\\x.exe", true},
        // The exact form names one value of one key, whatever the case found.
        {"HKEY_CURRENT_USER\\SOFTWARE\\VENDOR", "Keep", "C:\\x.exe", false},
        {"HKEY_CURRENT_USER\\Software\\Vendor", "Keep2", "C:\\x.exe", true},
        {"HKEY_CURRENT_USER\\Software\\Vendor\\Sub", "Keep", "C:\\x.exe", true},
    };
    for (const TCase& c : cases) {
        TReporter r(options);
        r.Report(c.Key, c.Entry, c.Data);
        EXPECT_EQ(r.items.size(), c.Reported ? 1u : 0u) << c.Key << " " << c.Entry << " " << c.Data;
    }
}

// The ignore list is matched against the decoded entry only when the detail carries the marker;
// without it the stored text does not contain the ignore word and the row comes out.
TEST(Reporting, ScrambledNamesAreMatchedDecoded) {
    const std::vector<std::string> ignore = {"hidden"};
    TScanOptions options;
    options.IgnoreList = &ignore;
    TReporter r(options);
    // UserAssist names are stored ROT13-encoded; "HRZR_" in the detail marks them.
    r.Report("HKEY_CURRENT_USER\\Vendor", "uvqqra.rkr", "d", pcInstallerFolder, "HRZR_RUNPATH");
    EXPECT_TRUE(r.items.empty());
    r.Report("HKEY_CURRENT_USER\\Vendor", "uvqqra.rkr", "d", pcInstallerFolder, "");
    EXPECT_EQ(r.items.size(), 1u);
}

// With ReportIgnored, an ignored row is delivered and flagged instead of dropped, but only if the
// language has a template for it.
TEST(Reporting, IgnoredItemsAreMarkedWhenAskedFor) {
    const std::vector<std::string> ignore = {"nero"};
    TScanOptions options;
    options.IgnoreList = &ignore;
    options.ReportIgnored = true;
    // Without a template the problem text comes out empty and the item is dropped.
    TReporter plain(options);
    plain.Report("HKEY_CURRENT_USER\\Software\\Nero", "Path", "C:\\x.exe");
    // The English language has an empty ignored-problem template here, so the row is dropped.
    EXPECT_TRUE(plain.items.empty());

    TCleanerLanguage language = EnglishCleanerLanguage();
    language.IgnoredProblemTemplate = "Ignored: {1}";
    TReporter marked(options, language);
    marked.Report("HKEY_CURRENT_USER\\Software\\Nero", "Path", "C:\\x.exe", pcFileType);
    ASSERT_EQ(marked.items.size(), 1u);
    EXPECT_TRUE(marked.items[0].Ignored);
    // The template's {1} is filled with the problem text the code would have shown.
    EXPECT_EQ(marked.items[0].Problem, "Ignored: " + language.FileTypeProblem);
    // The built-in exclusions drop even then.
    marked.Report("HKEY_CURRENT_USER\\Software\\Firewall", "Path", "C:\\x.exe", pcFileType);
    // The count stays 1: the built-in exclusion drops the firewall key before the ignore handling
    // can mark it.
    EXPECT_EQ(marked.items.size(), 1u);
}

// Extra rules excuse rows as ignore entries do. "::secret" matches the data regardless of case.
// The bracketed rule with "Path=" excuses that value name under the key and its subkeys, while
// another value name there is still reported.
TEST(Reporting, ExtraRulesExcuseItems) {
    const std::vector<std::string> rules = {"::secret", "[HKEY_CURRENT_USER\\Software\\Lab]Path="};
    TScanOptions options;
    options.ExtraRules = &rules;
    TReporter r(options);
    r.Report("HKEY_CURRENT_USER\\Software\\Vendor", "Path", "C:\\SECRET\\x.exe");
    r.Report("HKEY_CURRENT_USER\\Software\\Lab\\Sub", "Path", "C:\\x.exe");
    EXPECT_TRUE(r.items.empty());
    r.Report("HKEY_CURRENT_USER\\Software\\Lab\\Sub", "Other", "C:\\x.exe");
    EXPECT_EQ(r.items.size(), 1u);
}

// For class (pcCom) reports, texts that point to the system are dropped: data under the Windows or
// system32 folder in any case, class names with the system's own vendor prefix, entries beginning
// with "Ms", and data starting with certain program names. "MS" later in the data does not count.
TEST(Reporting, ComponentItemsOfTheSystemAreNeverShown) {
    struct TCase {
        const char* Key;
        const char* Entry;
        const char* Data;
        bool Reported;
    } cases[] = {
        // Under HKEY_CURRENT_USER: no twin rows to count (HKEY_CLASSES_ROOT would add one).
        {"HKEY_CURRENT_USER\\Software\\Classes\\Vendor.Thing", "@", "C:\\x.dll", true},
        {"HKEY_CURRENT_USER\\Software\\Classes\\Vendor.Thing", "@", "C:\\WINDOWS\\x.dll", false},
        {"HKEY_CURRENT_USER\\Software\\Classes\\Vendor.Thing", "@", "c:\\system32\\x.dll", false},
        {"HKEY_CURRENT_USER\\Software\\Classes\\microsoft.Thing", "@", "C:\\x.dll", false},
        {"HKEY_CURRENT_USER\\Software\\Classes\\Vendor.Thing", "MsHelper", "C:\\x.dll", false},
        {"HKEY_CURRENT_USER\\Software\\Classes\\Vendor.Thing", "@", "wmplayer C:\\x", false},
        {"HKEY_CURRENT_USER\\Software\\Classes\\Vendor.Thing", "@", "vmappsdk C:\\x", false},
        {"HKEY_CURRENT_USER\\Software\\Classes\\Vendor.Thing", "Helper", "C:\\x MS.dll", true},
    };
    // Every case is also reported with another code, where none of these texts drops anything.
    for (const TCase& c : cases) {
        TReporter r;
        r.Report(c.Key, c.Entry, c.Data, pcCom, "");
        EXPECT_EQ(r.items.size(), c.Reported ? 1u : 0u) << c.Key << " " << c.Entry << " " << c.Data;
        // The same texts are fine for other codes.
        TReporter other;
        other.Report(c.Key, c.Entry, c.Data, pcFileType, "");
        EXPECT_EQ(other.items.size(), 1u) << c.Entry << " " << c.Data;
    }
}

// In test-data mode, only keys carrying the marker name are delivered.
TEST(Reporting, TestDataModeDeliversOnlyMarkedItems) {
    TScanOptions options;
    options.TestDataMode = true;
    TReporter r(options);
    r.Report("HKEY_CURRENT_USER\\Vendor", "Path", "C:\\x.exe");
    EXPECT_TRUE(r.items.empty());
    r.Report("HKEY_CURRENT_USER\\tavenquisttestdata3f9c", "Path", "C:\\x.exe");
    EXPECT_EQ(r.items.size(), 1u);
}

// Both a value report and a whole-key report are made after the stop flag is set. The registry
// holds the reported key, so the empty result comes from the flag alone, not from a key that
// cannot be opened.
TEST(Reporting, NothingIsDeliveredAfterAStopRequest) {
    TScopedMemoryRegistry registry(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Old]\r\n\"Path\"=\"C:\\\\Gone\"\r\n");
    TReporter r;
    r.stop = true;
    r.Report("HKEY_CURRENT_USER\\Vendor", "Path", "C:\\x.exe");
    r.ReportKey("HKEY_CURRENT_USER\\Software\\Old", pcSoftwareKey);
    EXPECT_TRUE(r.items.empty());
}

// A whole-key row stands for everything below its key: one row, whose evidence names what
// the key holds (no rows of their own for its values).
TEST(Reporting, AWholeKeyIsOneRowThatNamesWhatItHolds) {
    // Stale.Doc holds a default value and two subkeys, Alpha with a value and Beta empty; Old
    // holds nothing at all.
    TScopedMemoryRegistry registry(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Stale.Doc]\r\n@=\"Stale document\"\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Stale.Doc\\Alpha]\r\n\"Cmd\"=\"C:\\\\Gone\"\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Stale.Doc\\Beta]\r\n"
        "[HKEY_CURRENT_USER\\Software\\Old]\r\n");
    TReporter r;
    // Reported under HKEY_CLASSES_ROOT although the data sits under the machine's Classes key: the
    // row keeps the reported name, and its evidence counts what the key holds through that name.
    r.ReportKey("HKEY_CLASSES_ROOT\\Stale.Doc", pcFileType);
    r.ReportKey("HKEY_CURRENT_USER\\Software\\Old", pcSoftwareKey);
    ASSERT_EQ(r.Keys(),
              (std::vector<std::string>{"HKEY_CLASSES_ROOT\\Stale.Doc | " + WholeKey(),
                                        "HKEY_CURRENT_USER\\Software\\Old | " + WholeKey()}));
    EXPECT_NE(r.items[0].Evidence.find("the key holds 1 value (@) and 2 subkeys"),
              std::string::npos)
        << r.items[0].Evidence;
    EXPECT_NE(r.items[1].Evidence.find("holds nothing of substance"), std::string::npos);
    EXPECT_NE(r.items[1].Evidence.find("the key is empty"), std::string::npos);
}

// One item goes by several names; every section's report of it names it alike, so the
// list can hold it once: HKEY_USERS\<SID> is HKEY_CURRENT_USER, the classes are shown under
// HKEY_CLASSES_ROOT unless the user's classes hide the machine's key, and a key the two
// registry views share is named by its 64-bit name.
TEST(Reporting, EveryNameOfAnItemIsReportedAsTheOneItIsShownUnder) {
    // "Both" exists in the user's and in the machine's classes, "MachineOnly" only in the
    // machine's.
    TScopedMemoryRegistry registry(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Classes\\MachineOnly]\r\n\"Cmd\"=\"x\"\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Both]\r\n\"Cmd\"=\"x\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\Classes\\Both]\r\n\"Cmd\"=\"y\"\r\n");
    // The memory registry's current user, so HKEY_USERS under this SID maps to HKEY_CURRENT_USER
    // while another SID keeps its own name.
    const std::string sid(MemoryRegistryStore::kDefaultUserSid);
    const std::string wow = "HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\";
    const std::string appPaths = "Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe";
    struct TCase {
        std::string Reported;
        std::string Named;
    } cases[] = {
        {"HKEY_USERS\\" + sid + "\\Software\\Vendor", "HKEY_CURRENT_USER\\Software\\Vendor"},
        {"HKEY_USERS\\" + sid + "_Classes\\Stale.Doc", "HKEY_CLASSES_ROOT\\Stale.Doc"},
        {"HKEY_USERS\\S-1-5-21-9\\Software\\Vendor", "HKEY_USERS\\S-1-5-21-9\\Software\\Vendor"},
        {"HKEY_CURRENT_USER\\Software\\Classes\\Stale.Doc", "HKEY_CLASSES_ROOT\\Stale.Doc"},
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\\MachineOnly", "HKEY_CLASSES_ROOT\\MachineOnly"},
        // The user's key of that name hides the machine's: an item of its own.
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\\Both",
         "HKEY_LOCAL_MACHINE\\Software\\Classes\\Both"},
        {wow + appPaths, "HKEY_LOCAL_MACHINE\\Software\\" + appPaths},
        {wow + "Vendor\\App", wow + "Vendor\\App"}, // not shared: a 32-bit key of its own
        {wow + "Classes\\CLSID\\{1}", "HKEY_CLASSES_ROOT\\WOW6432Node\\CLSID\\{1}"},
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\\WOW6432Node\\TypeLib\\{2}",
         "HKEY_CLASSES_ROOT\\TypeLib\\{2}"},
    };
    TScanOptions options;
    options.KeyAbbreviation = 0;
    // Each name is reported once as a value and once as a whole key; both rows must carry the same
    // shown and exact key, so the list can merge them.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reported);
        TReporter r(options);
        r.Report(c.Reported, "Cmd", "C:\\Gone\\a.exe");
        r.ReportKey(c.Reported, pcSoftwareKey);
        ASSERT_EQ(r.items.size(), 2u);
        for (const TNewItem& item : r.items) {
            EXPECT_EQ(item.ExactKey, c.Named);
            EXPECT_EQ(item.Key, c.Named);
        }
        EXPECT_EQ(r.items[0].ExactEntry, "Cmd");
    }
}

// The evidence of a missing-file row names the path it looked for.
TEST(Reporting, AMissingFileRowSaysWhatWasLookedFor) {
    TScopedMemoryRegistry registry;
    test::TFixedDriveC drive;
    TReporter r;
    r.Report("HKEY_CURRENT_USER\\Software\\Vendor", "Path", "C:\\Gone\\app.exe");
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_NE(r.items[0].Evidence.find("C:\\Gone\\app.exe: no such file or folder"),
              std::string::npos)
        << r.items[0].Evidence;
    // A section's own words stand as they are.
    r.items.clear();
    // An extra trailing argument supplies the evidence text, which replaces the generated one word
    // for word.
    r.scanner->ReportInvalidItem("HKEY_CURRENT_USER\\Software\\Vendor", "Path", "x", 0,
                                 pcMissingFile, "x", false, "tested this: gone");
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].Evidence, "tested this: gone");
}

// A whole-key report of a key that cannot be opened is still delivered as one row.
TEST(Reporting, AKeyThatCannotBeOpenedListsNoContents) {
    TScopedMemoryRegistry registry;
    TReporter r;
    r.ReportKey("HKEY_CURRENT_USER\\Software\\NotThere", pcSoftwareKey);
    EXPECT_EQ(r.items.size(), 1u);
}

// The row shows trimmed names and carries the exact ones: "Name " beside "Name", " " beside
// the default value, a key "Vendorx " beside "Vendorx". A whole key's contents are named
// from the exact key, never from the neighbour the trimmed name would open.
TEST(Reporting, RowsCarryTheExactNamesTheyWereFoundUnder) {
    // Two sibling keys whose names differ only by a trailing blank: the exact key holds "stale",
    // its trimmed neighbour "live".
    TScopedMemoryRegistry registry(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vendorx]\r\n\"live\"=\"C:\\\\Here\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vendorx ]\r\n\"stale\"=\"C:\\\\Gone\"\r\n");
    TScanOptions options;
    options.KeyAbbreviation = 0;
    TReporter r(options);
    // A key with a trailing blank and backslash, and an entry with a trailing blank: shown
    // trimmed, carried exact.
    r.Report("HKEY_CURRENT_USER\\Software\\Vendorx \\", "Name ", "C:\\Gone\\a.exe");
    // An entry of one blank is shown as the default value "@" but keeps its blank as the exact
    // entry.
    r.Report("HKEY_CURRENT_USER\\Software\\Vendorx \\", " ", "C:\\Gone\\a.exe");
    r.Report("HKEY_CURRENT_USER\\Software\\Vendorx", "", "C:\\Gone\\a.exe");
    // The marker text with one blank more names a value, not the whole key, so this row has
    // WholeKey false.
    r.Report("HKEY_CURRENT_USER\\Software\\Vendorx", WholeKey() + " ", WholeKey());
    r.ReportKey("HKEY_CURRENT_USER\\Software\\Vendorx ", pcSoftwareKey);

    struct TExpected {
        std::string Key, Entry, ExactKey, ExactEntry;
        bool WholeKey;
    };
    const std::string shown = "HKEY_CURRENT_USER\\Software\\Vendorx";
    const std::string blank = shown + " ";
    const std::vector<TExpected> expected = {
        {shown, "Name", blank, "Name ", false},
        {shown, "@", blank, " ", false},
        {shown, "@", shown, "", false},
        // A value named like the marker with one blank more is a value.
        {shown, WholeKey(), shown, WholeKey() + " ", false},
        {shown, WholeKey(), blank, "", true},
    };
    ASSERT_EQ(r.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.items[i].Key, expected[i].Key);
        EXPECT_EQ(r.items[i].Entry, expected[i].Entry);
        EXPECT_EQ(r.items[i].ExactKey, expected[i].ExactKey);
        EXPECT_EQ(r.items[i].ExactEntry, expected[i].ExactEntry);
        EXPECT_EQ(r.items[i].WholeKey, expected[i].WholeKey);
    }
    // The evidence counts the value of the exact key with the blank ("stale"), not that of the
    // trimmed neighbour.
    EXPECT_NE(r.items[4].Evidence.find("1 value (stale)"), std::string::npos)
        << r.items[4].Evidence;
}

// A text counts as a GUID when it starts with "{", ends with "}", holds a dash and is at least ten
// characters long. "{a-b}" has five characters and fails, "{a-bcdefg}" has exactly ten and passes,
// and "{abcdefgh}" has ten but no dash and fails. A missing or misplaced closing brace fails.
TEST(LooksLikeGuid, NeedsBracesADashAndTenCharacters) {
    struct TCase {
        const char* Text;
        bool Guid;
    } cases[] = {
        {"{00000000-0000-0000-0000-000000000000}", true},
        {"{00000000-0000-0000-0000-000000000000", false},
        {"{00000000-0000-0000-0000-000000000000}x", false},
        {"{a-b}", false},
        {"{a-bcdefg}", true},
        {"{abcdefgh}", false},
        {"", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LooksLikeGuid(c.Text), c.Guid) << c.Text;
}

} // namespace
} // namespace tq
