// The uninstall section over a memory registry whose commands point into a real temporary
// folder where one program exists.

#include "SectionFixture.h"

#include "files/TextFunctions.h"

namespace tq {
namespace {

const std::string kUninstall =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kCache =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Management\\ARPCache\\";

class UninstallTest : public test::SectionTest {
protected:
    // present.exe lets the Live and Müller Tool commands point at an existing program, both with
    // quotes and arguments and without quotes.
    void SetUp() override { folder_.File("present.exe", "x"); }
};

TEST_F(UninstallTest, ReportsBrokenAndEmptyEntriesAndOrphanedCacheEntries) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Live]
"UninstallString"="\"{T}present.exe\" /remove"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Gone]
"DisplayName"="Gone"
"UninstallString"="{T}missing.exe /remove"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\EmptyCommand]
"UninstallString"=""
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\NoCommand]
"DisplayName"="Still here"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hollow]
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\WithSubkey\Inner]
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\TextCommand]
"UninstallString"="rundll32 setupapi,Remove"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\LIVE]
"SlowInfoCache"=hex:00
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\gone]
"SlowInfoCache"=hex:00
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\Orphan]
"SlowInfoCache"=hex:00
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Müller Tool]
"UninstallString"="{T}present.exe /remove"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\MÜLLER TOOL]
"SlowInfoCache"=hex:00
)");
    // Expected are Gone, whose program is missing, Hollow, which has neither values nor subkeys,
    // and Orphan, a cache entry that matches no uninstall entry. The cache entries LIVE and gone
    // are matched to Live and Gone regardless of letter case.
    test::TScanRecord record = Run(6);
    // Not: an existing program, an empty command (values remain), a key with a subkey, a
    // command without a drive path, cache entries whose uninstall entry exists in any case
    // (even a broken one; letters outside ASCII too: MÜLLER TOOL for Müller Tool).
    EXPECT_EQ(WholeKeys(record), (std::vector<std::string>{kCache + "Orphan", kUninstall + "Gone",
                                                           kUninstall + "Hollow"}));
    // The assertion guards front() against an empty record.
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().UninstallProblem);
    // Run(6) leaves ReadKeyDates false, so a reported key carries the not-available text instead
    // of a date.
    EXPECT_EQ(record.Items.front().DateText, test::EnglishCleanerLanguage().NotAvailableText);
    // Entries and cache entries examined.
    EXPECT_GE(record.Keys, 10u);
}

TEST_F(UninstallTest, ExcusedMissingProgramStillMakesTheEntryBroken) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Excused]
"UninstallString"="{T}excused.exe"
)");
    // Options are built here and RunScanner is called directly, so the TimedOut and Finished
    // checks of RunWith do not apply to this run.
    TScanOptions options;
    options.Section = 6;
    const TStringList ignore = {"excused.exe"};
    // options keeps only the list's address, so ignore has to outlive the run, which it does as a
    // local of this test.
    options.IgnoreList = &ignore;
    test::TScanRecord record = test::RunScanner(options);
    EXPECT_EQ(WholeKeys(record), (std::vector<std::string>{kUninstall + "Excused"}));
}

TEST_F(UninstallTest, WithoutTheUninstallKeyTheCacheIsNotExamined) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\Orphan]
"SlowInfoCache"=hex:00
)");
    // The cache holds an orphan, but with no Uninstall key nothing is compared and no rows are
    // expected.
    EXPECT_TRUE(Run(6).Items.empty());
}

TEST_F(UninstallTest, KeyDatesComeFromTheReportedKeys) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hollow]
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\Orphan]
)");
    // Key dates are read here. The size assertion makes sure both the Hollow entry and the Orphan
    // cache entry are reported before the loop checks that every row has a real date.
    test::TScanRecord record = Run(6, true);
    ASSERT_EQ(WholeKeys(record).size(), 2u);
    for (const TNewItem& item : record.Items)
        EXPECT_NE(item.DateText, test::EnglishCleanerLanguage().NotAvailableText) << item.Key;
}

} // namespace
} // namespace tq
