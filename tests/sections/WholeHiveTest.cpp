// Sections 1 to 5 and -1 over a memory registry whose values point into a real temporary
// folder: one file there exists, the others do not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/MemoryRegistry.h"
#include "support/ScannerRunner.h"
#include "files/TextFunctions.h"
#include "support/TestText.h"

namespace tq {
namespace {

using test::RegEscaped;

using test::EnglishCleanerLanguage;
using test::RunScanner;
using test::TScanRecord;
using test::TScopedMemoryRegistry;

// {T} stands for the temporary folder (with its trailing backslash) as .reg text, {D} for
// its drive letter. (A value name naming a file under the temporary folder would not do:
// names containing "Temp" are never reported.)
constexpr const char* kRegistry = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Acme]
"Present"="{T}present.exe"
"Missing"="{T}missing.exe"
"Plain"="hello"
"Count"=dword:00000001
"{D}:\\Tavenquist Gone\\named-by-path.dll"=dword:00000001
"{T}present.exe"=dword:00000001

[HKEY_LOCAL_MACHINE\Software\Acme\%TQ_WHOLEHIVE_GONE%]
"a"="x"
@="y"

[HKEY_LOCAL_MACHINE\Software\Acme\%TQ_WHOLEHIVE_GONE%\Inner]
"b"="z"

[HKEY_LOCAL_MACHINE\Software\Acme\%TQ_WHOLEHIVE_HERE%]
"c"="x"

[HKEY_LOCAL_MACHINE\Software\Acme\Bags\1]
"Icon"="{T}missing.ico"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\acme.exe]
@="{T}present.exe"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme]
"UninstallString"="{T}missing-uninstall.exe"

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Acme]
"ImagePath"="{T}missing-service.exe"

[HKEY_CLASSES_ROOT\AcmeFile\shell\open\command]
@="\"{T}missing.exe\" \"%1\""

[HKEY_CLASSES_ROOT\AcmeFile\%TQ_WHOLEHIVE_GONE%]
"d"="w"

[HKEY_CURRENT_USER\AppEvents\Schemes]

[HKEY_CURRENT_USER\Environment]
"Tools"="{T}missing-tools"

[HKEY_CURRENT_USER\Software\Acme]
"LastFile"="{T}missing.doc"
"Here"="{T}present.exe"

[HKEY_CURRENT_CONFIG\Software\Fonts]
"LogPixels"=dword:00000060
"Name"="Large"
)";

class WholeHiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.File("present.exe", "x");
        gone_ = "TQ_WHOLEHIVE_GONE=" + folder_ / "gone";
        here_ = "TQ_WHOLEHIVE_HERE=" + folder_.Path();
        // putenv keeps the pointer: the texts live as long as the fixture.
        putenv(gone_.data());
        putenv(here_.data());
        std::string text = kRegistry;
        const std::string escaped = RegEscaped(folder_.Path());
        for (size_t at; (at = text.find("{T}")) != std::string::npos;)
            text.replace(at, 3, escaped);
        for (size_t at; (at = text.find("{D}")) != std::string::npos;)
            text.replace(at, 3, folder_.Path().substr(0, 1));
        registry_.Load(text);
    }
    void TearDown() override {
        static char clearGone[] = "TQ_WHOLEHIVE_GONE=";
        static char clearHere[] = "TQ_WHOLEHIVE_HERE=";
        putenv(clearGone);
        putenv(clearHere);
    }

    TScanRecord Run(int32_t section, const std::string& customRoot = {}) {
        TScanOptions options;
        options.Section = section;
        options.CustomRoot = customRoot;
        TScanRecord record = RunScanner(options);
        EXPECT_FALSE(record.TimedOut);
        return record;
    }
    // "Key | Entry" of every row, in delivery order; the temporary folder shown as {T}.
    std::vector<std::string> Rows(const TScanRecord& record) const {
        std::vector<std::string> rows;
        for (const TNewItem& item : record.Items) {
            std::string row = item.Key + " | " + item.Entry;
            for (size_t at; (at = row.find(folder_.Path())) != std::string::npos;)
                row.replace(at, folder_.Path().size(), "{T}");
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::string UserKey() { return "HKEY_USERS\\" + registry_.Store().CurrentUserSid(); }

    test::TempFolder folder_;
    std::string gone_;
    std::string here_;
    TScopedMemoryRegistry registry_;
};

const std::string kWhole = "(whole key)";

TEST_F(WholeHiveTest, LocalMachineReportsMissingFilesInValuesNamesAndKeyNames) {
    TScanRecord record = Run(1);
    const std::string acme = "HKEY_LOCAL_MACHINE\\Software\\Acme";
    const std::string goneKey = acme + "\\%TQ_WHOLEHIVE_GONE%";
    // Values naming a missing file by data or by name; a key whose name names a missing
    // folder, as one row that names its subtree. Not: existing files, text without a path,
    // shell bags, uninstall entries, HKEY_LOCAL_MACHINE\System,
    // HKEY_LOCAL_MACHINE\Software\Classes.
    EXPECT_EQ(Sorted(Rows(record)), Sorted({acme + " | Missing",
                                            acme + " | " + folder_.Path().substr(0, 1) +
                                                ":\\Tavenquist Gone\\named-by-path.dll",
                                            goneKey + " | " + kWhole}));
    std::vector<std::string> rows = Rows(record);
    auto whole = std::find(rows.begin(), rows.end(), goneKey + " | " + kWhole);
    ASSERT_NE(whole, rows.end());
    EXPECT_NE(record.Items.at(whole - rows.begin()).Evidence.find("2 values (a, @) and 1 subkey"),
              std::string::npos)
        << record.Items.at(whole - rows.begin()).Evidence;

    const TNewItem& missing =
        record.Items.at(std::find(rows.begin(), rows.end(), acme + " | Missing") - rows.begin());
    EXPECT_EQ(missing.Data, folder_ / "missing.exe");
    EXPECT_EQ(missing.Problem, FormatPlaceholders(EnglishCleanerLanguage().MissingFileProblem,
                                                  folder_ / "missing.exe"));
    EXPECT_EQ(missing.Severity, "4");
    EXPECT_EQ(missing.DisplayKey, "HKLM\\Soft\\Acme\\");

    EXPECT_GE(record.Keys, 8u);
    EXPECT_GE(record.Values, 10u);
    EXPECT_EQ(record.Finished, 1);
}

TEST_F(WholeHiveTest, ClassesRootRowsHaveNoMachineTwins) {
    TScanRecord record = Run(3);
    const std::string goneKey = "HKEY_CLASSES_ROOT\\AcmeFile\\%TQ_WHOLEHIVE_GONE%";
    EXPECT_EQ(Rows(record), (std::vector<std::string>{
                                goneKey + " | " + kWhole,
                                "HKEY_CLASSES_ROOT\\AcmeFile\\shell\\open\\command | @",
                            }));
}

TEST_F(WholeHiveTest, CurrentUserRowsAreNamedAlikeFromBothWalksAndSettingsKeysAreSkipped) {
    TScanRecord record = Run(4);
    EXPECT_EQ(record.UsersTwinPath, UserKey());
    EXPECT_EQ(Rows(record), (std::vector<std::string>{
                                "HKEY_CURRENT_USER\\Software\\Acme | LastFile",
                            }));
    // The HKEY_USERS walk sees the same hive under its own name, names its items as
    // HKEY_CURRENT_USER does, and skips the same settings keys there (Environment holds
    // only the user's variables).
    TScanRecord users = Run(2);
    EXPECT_EQ(Sorted(Rows(users)),
              (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Acme | LastFile"}));
}

TEST_F(WholeHiveTest, CurrentConfigWithoutFileReferencesReportsNothingButCountsKeys) {
    TScanRecord record = Run(5);
    EXPECT_TRUE(record.Items.empty());
    EXPECT_GE(record.Keys, 2u);
    EXPECT_EQ(record.Values, 2u);
    EXPECT_EQ(record.Finished, 1);
}

TEST_F(WholeHiveTest, CustomRootWalksOnlyThatKeyIncludingItsOwnValues) {
    TScanRecord record = Run(-1, "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Acme");
    EXPECT_EQ(Rows(record),
              (std::vector<std::string>{
                  "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Acme | ImagePath"}));
    EXPECT_TRUE(Run(-1, "HKEY_LOCAL_MACHINE\\Software\\Missing").Items.empty());
}

TEST_F(WholeHiveTest, KeyDatesAreReadOnlyWhenAsked) {
    TScanOptions options;
    options.Section = -1;
    options.CustomRoot = "HKEY_CURRENT_USER\\Software\\Acme";
    TScanRecord plain = RunScanner(options);
    options.ReadKeyDates = true;
    TScanRecord dated = RunScanner(options);
    ASSERT_EQ(plain.Items.size(), 1u);
    ASSERT_EQ(dated.Items.size(), 1u);
    EXPECT_EQ(plain.Items[0].DateText, EnglishCleanerLanguage().NotAvailableText);
    EXPECT_NE(dated.Items[0].DateText, EnglishCleanerLanguage().NotAvailableText);
}

} // namespace
} // namespace tq
