/*
 * Checks the shipped English.lng beside the executable and the code that turns a language file
 * into texts. ReadLanguageTexts fills TLanguage from the section and key pairs listed in
 * LanguageFields, and MakeCleanerLanguage copies those texts into the TCleanerLanguage the scanner
 * uses, filling gaps with fallbacks. The shipped file must supply every key in LanguageFileKeys
 * and keep the placeholders that FormatPlaceholders fills.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CleanerLanguage.h"
#include "app/Language.h"
#include "support/TempFolder.h"
#include "files/FileTools.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "scan/BuiltInExclusions.h"
#include "scan/FilterTables.h"

namespace tq {
namespace {

std::string ShippedEnglish() {
    // Resolved from the running executable's folder, so the Languages folder must sit next to the
    // test binary.
    return platform::ExecutableFolder() + "Languages\\English.lng";
}

TEST(EnglishLanguageFile, GivesEveryKeyTheProgramReads) {
    TFileTools tools;
    for (const TLanguageKey& key : LanguageFileKeys())
        EXPECT_FALSE(tools.ReadLanguageString(ShippedEnglish(), key.Section, key.Key).empty())
            << "[" << key.Section << "] " << key.Key;
    EXPECT_EQ(tools.ReadLanguageString(ShippedEnglish(), "Header", "Language"), "English");
}

TEST(EnglishLanguageFile, MessagesCarryTheirPlaceholders) {
    TFileTools tools;
    TLanguage en;
    ReadLanguageTexts(tools, ShippedEnglish(), en);
    for (const TLanguageField& field : LanguageFields())
        EXPECT_FALSE((en.*field.Field).empty()) << "[" << field.Section << "] " << field.Key;
    // IgnoredProblemTemplate is expected to stay empty with the shipped file, unlike every listed
    // field.
    EXPECT_TRUE(en.IgnoredProblemTemplate.empty());
    EXPECT_FALSE(FormatPlaceholders(en.MissingFileProblem, "C:\\x.exe").empty());
    EXPECT_NE(en.MissingFileProblem.find("{1}"), std::string::npos);
    // Finding the second argument's text in the result shows that the template uses its second
    // placeholder.
    EXPECT_NE(FormatPlaceholders(en.ScanSummary, "12", "345").find("345"), std::string::npos);
    EXPECT_NE(FormatPlaceholders(en.FixSummary, "2", "30").find("30"), std::string::npos);
}

// The whole-key entry text goes through the built-in rules like a value name (and the
// data of a whole-key item is the same text): a word of theirs in it would hide every
// whole-key report.
TEST(EnglishLanguageFile, WholeKeyEntrySurvivesTheBuiltInRules) {
    TFileTools tools;
    TLanguage en;
    ReadLanguageTexts(tools, ShippedEnglish(), en);
    const std::string& k = en.KeyEntryText;
    ASSERT_FALSE(k.empty());
    for (const char* key : {"HKEY_CURRENT_USER\\Software\\Vendor", "HKEY_CLASSES_ROOT\\.xyz",
                            "HKEY_LOCAL_MACHINE\\Software\\Vendor\\App"})
        EXPECT_TRUE(IsNotBuiltInExclusion(key, k, k)) << key;
    // probe puts the entry text as the last segment of a key path, as a whole-key item appears;
    // TextPos gives 0 when a word is absent.
    const std::string probe = "HKEY_CURRENT_USER\\Software\\Vendor\\" + k;
    for (std::string_view word : filter_tables::HistoryListWords())
        EXPECT_EQ(TextPos(word, probe), 0) << word;
    for (std::string_view word : filter_tables::ComSystemWords())
        EXPECT_EQ(TextPos(word, k), 0) << word;
    for (std::string_view prefix : filter_tables::ComSystemPrefixes())
        EXPECT_NE(TextPos(prefix, k), 1) << prefix;
}

TEST(ReadLanguageTexts, TakesValuesAsWrittenAndEmptiesMissingKeys) {
    test::TempFolder folder;
    const std::string file = folder.File("Test.lng", "[Misc]\r\n1=n/a // not available\r\n"
                                                     "[Cleaner]\r\n1=  (key)  \r\n5=Broken\r\n"
                                                     "[Reports]\r\n3=Fixed {1}<BR>Removed {2}\r\n");
    TFileTools tools;
    TLanguage language;
    // A key the file lacks empties its field instead of keeping the value from an earlier read.
    language.FontProblem = "left over from the last file";
    ReadLanguageTexts(tools, file, language);
    EXPECT_EQ(language.NotAvailableText, "n/a");
    EXPECT_EQ(language.KeyEntryText, "(key)");
    EXPECT_EQ(language.FixSummary, "Fixed {1}\r\nRemoved {2}");
    EXPECT_EQ(language.FontProblem, "");

    // A missing file empties every field.
    ReadLanguageTexts(tools, folder / "Missing.lng", language);
    EXPECT_EQ(language.KeyEntryText, "");
}

TEST(MakeCleanerLanguage, FillsTheScannerTextsWithTheirFallbacks) {
    TLanguage language;
    language.NotAvailableText = "n/a";
    language.KeyEntryText = "(key)";
    language.InvalidEntryProblem = "Invalid";
    language.MissingFileProblem = "Missing {1}";
    language.ComClassProblem = "Class";
    language.UninstallProblem = "Uninstall";
    TCleanerLanguage c = MakeCleanerLanguage(language);
    // The severity labels come out as the digits 1 to 4 although no language field for them was
    // set.
    EXPECT_EQ(c.SeverityLevel1, "1");
    EXPECT_EQ(c.SeverityLevel2, "2");
    EXPECT_EQ(c.SeverityLevel3, "3");
    EXPECT_EQ(c.SeverityLevel4, "4");
    EXPECT_EQ(c.NotAvailableText, "n/a");
    EXPECT_EQ(c.KeyEntryText, "(key)");
    EXPECT_EQ(c.MissingFileProblem, "Missing {1}");
    EXPECT_EQ(c.ComClassProblem, "Class");
    EXPECT_EQ(c.UninstallProblem, "Uninstall");
    EXPECT_EQ(c.IgnoredProblemTemplate, "");
    // Empty component and installer-folder texts fall back to the general one.
    EXPECT_EQ(c.ComProblem, "Invalid");
    EXPECT_EQ(c.InstallerFolderProblem, "Invalid");
    EXPECT_EQ(c.HistoryListProblem, "Invalid");
    language.ComProblem = "Component";
    language.InstallerFolderProblem = "Folder";
    c = MakeCleanerLanguage(language);
    EXPECT_EQ(c.ComProblem, "Component");
    EXPECT_EQ(c.InstallerFolderProblem, "Folder");
    EXPECT_EQ(c.HistoryListProblem, "Folder");
    language.HistoryListProblem = "History";
    EXPECT_EQ(MakeCleanerLanguage(language).HistoryListProblem, "History");
}

} // namespace
} // namespace tq
