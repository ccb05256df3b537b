/*
 * Exercises choosing, listing and checking .lng language files inside an environment built over a
 * temporary folder. The LanguageFolder fixture initialises TEnvironment there and writes minimal
 * files whose [Header] holds Language and Language2, which FindLanguageFile, LanguageMenuItems and
 * CheckLanguageFile read. FindLanguageFile tries the remembered file first, then files named after
 * the locale's names, then English.lng, and RememberLanguageFile stores the choice in
 * env.LanguageFile. LanguageFileStem and ReadWindowCaptions, which maps numbered language-file
 * keys to form control captions, are covered as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/LanguageChoice.h"
#include "app/WindowCaptions.h"
#include "support/TempFolder.h"
#include "files/FileTools.h"
#include "files/IniFile.h"

namespace tq {
namespace {

class LanguageFolder : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp skips the test body, so no test writes under an uninitialised
        // LanguagesDir.
        ASSERT_TRUE(InitEnvironment(env, error, folder.Path())) << error;
    }
    // Writes only a [Header] section; an empty language still writes the Language key, just with
    // no value.
    void Lng(const std::string& name, const std::string& language, const std::string& second) {
        ASSERT_TRUE(platform::WriteWholeFile(env.LanguagesDir + name,
                                             "[Header]\r\nLanguage=" + language +
                                                 "\r\nLanguage2=" + second + "\r\n"));
    }
    test::TempFolder folder;
    TEnvironment env;
    TFileTools tools;
};

TEST_F(LanguageFolder, FindLanguageFilePrefersTheRememberedThenTheLocaleThenEnglish) {
    // Two names for one locale, tried in order: the first as written, then the second as a
    // fallback.
    const std::vector<std::string> locale = {"Deutsch (Deutschland)", "German"};
    // With no .lng file at all, not even English, nothing is found.
    EXPECT_FALSE(FindLanguageFile(env, locale).Found);

    Lng("English.lng", "English", "English");
    EXPECT_EQ(FindLanguageFile(env, locale).Path, env.LanguagesDir + "English.lng");
    // The locale's second name is tried when the first has no file.
    Lng("German.lng", "German", "Deutsch");
    EXPECT_EQ(FindLanguageFile(env, locale).Path, env.LanguagesDir + "German.lng");
    // The first locale name maps through LanguageFileStem to Deutsch, so Deutsch.lng now wins over
    // German.lng, which only the second name matched.
    Lng("Deutsch.lng", "Deutsch", "German");
    EXPECT_EQ(FindLanguageFile(env, locale).Path, env.LanguagesDir + "Deutsch.lng");

    Lng("Suomi.lng", "Suomi", "Finnish");
    RememberLanguageFile(env, "Suomi.lng");
    EXPECT_EQ(env.LanguageFile, "Suomi.lng");
    EXPECT_EQ(FindLanguageFile(env, locale).Path, env.LanguagesDir + "Suomi.lng");
    // A remembered file that has gone falls through to the locale.
    RememberLanguageFile(env, "Gone.lng");
    // Gone.lng is remembered but absent, so the result is the locale's Deutsch.lng, not English.
    EXPECT_EQ(FindLanguageFile(env, locale).Path, env.LanguagesDir + "Deutsch.lng");
}

TEST_F(LanguageFolder, MenuItemsKeepTheirFileAndCheckTheOneInUse) {
    Lng("English.lng", "English", "English");
    Lng("Second English.lng", "English", "Copy");
    Lng("Brazilian.lng", "Brazilian Portuguese", "Portugues do Brasil");
    Lng("Notes.lng", "", "no language name");
    ASSERT_TRUE(platform::WriteWholeFile(env.LanguagesDir + "readme.txt", "not a language"));
    // The stored name differs in case from Second English.lng, yet that item ends up checked, so
    // the match ignores case.
    env.LanguageFile = "second english.LNG";

    // Three items come back: Notes.lng has an empty Language and readme.txt is not a .lng file, so
    // neither is listed.
    std::vector<TLanguageMenuItem> items = LanguageMenuItems(tools, env);
    // Sorted by file name so the checks below do not depend on the order LanguageMenuItems
    // returns.
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.FileName < b.FileName; });
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].FileName, "Brazilian.lng");
    EXPECT_EQ(items[0].Caption, "Brazilian Portuguese - Portugues do Brasil");
    EXPECT_FALSE(items[0].Checked);
    EXPECT_EQ(items[1].FileName, "English.lng");
    EXPECT_EQ(items[1].Caption, "English");
    EXPECT_FALSE(items[1].Checked);
    // Two items with the same caption still name their own files.
    EXPECT_EQ(items[2].FileName, "Second English.lng");
    // This caption equals English.lng's even though this file's Language2 is Copy, so only
    // FileName tells the two items apart.
    EXPECT_EQ(items[2].Caption, "English");
    EXPECT_TRUE(items[2].Checked);
}

TEST_F(LanguageFolder, CheckLanguageFileRefusesAFileWithoutALanguageName) {
    Lng("English.lng", "English", "English");
    ASSERT_TRUE(platform::WriteWholeFile(env.LanguagesDir + "Broken.lng",
                                         "\x89PNG\r\n\x1a\n\0\0binary[Buttons\r\n1=x"));
    std::string error;
    EXPECT_TRUE(CheckLanguageFile(tools, env.LanguagesDir + "English.lng", error));
    EXPECT_FALSE(CheckLanguageFile(tools, env.LanguagesDir + "Broken.lng", error));
    // The error names the refused file; a missing file produces a different message, checked next.
    EXPECT_NE(error.find("Broken.lng"), std::string::npos);
    EXPECT_FALSE(CheckLanguageFile(tools, env.LanguagesDir + "Gone.lng", error));
    EXPECT_NE(error.find("does not exist"), std::string::npos);
}

TEST(LanguageFileStem, IsTheFirstWordOfTheLanguageName) {
    // Surrounding blanks are dropped and the text stops at the first space inside the name; an
    // empty name stays empty.
    EXPECT_EQ(LanguageFileStem("Deutsch (Deutschland)"), "Deutsch");
    EXPECT_EQ(LanguageFileStem("  suomi "), "suomi");
    EXPECT_EQ(LanguageFileStem(""), "");
}

TEST(ReadWindowCaptions, SetsBothWindowsAndTheDerivedCaptions) {
    test::TempFolder folder;
    // One key can feed several controls: Columns 0 becomes both MainForm.Column0 and, with a colon
    // added, MainForm.KeyLbl.
    const std::string file = folder.File(
        "Test.lng", "[Columns]\r\n0=Schluessel\r\n3=Beschreibung\r\n[Buttons]\r\n2=Sicherungen\r\n"
                    "3=Reparieren\r\n4=Schliessen\r\n9=Entfernen\r\n10=Wiederherstellen\r\n"
                    "[Select menu]\r\n0=Auswahl\r\n1=Alle\r\n[Misc]\r\n5=Sicherungen\r\n");
    TFileTools tools;
    // The third argument is the program title, which heads the BackupForm caption as title, " - "
    // and the backups text.
    const TWindowCaptions c = ReadWindowCaptions(tools, file, "Tavenquist");
    // Derived captions: Selectall1 joins Select menu 0 and 1 with a space, and Select1 and Select2
    // both take Select menu 0.
    const std::pair<const char*, const char*> expected[] = {
        {"MainForm.Column0", "Schluessel"},
        {"MainForm.KeyLbl", "Schluessel:"},
        {"BackupForm.Column0", "Beschreibung"},
        {"MainForm.CloseBtn", "Schliessen"},
        {"BackupForm.CloseBtn", "Schliessen"},
        {"MainForm.Select1", "Auswahl"},
        {"BackupForm.All1", "Alle"},
        {"MainForm.Select2", "Auswahl"},
        {"MainForm.Fix1", "Reparieren"},
        {"MainForm.Selectall1", "Auswahl Alle"},
        {"MainForm.Backups1", "Sicherungen"},
        {"BackupForm.Restore1", "Wiederherstellen"},
        {"BackupForm.Remove1", "Entfernen"},
        {"BackupForm", "Tavenquist - Sicherungen"},
        // A key the file lacks empties its caption.
        {"MainForm.Exit1", ""},
    };
    for (const auto& [name, text] : expected) {
        ASSERT_TRUE(c.contains(name)) << name;
        EXPECT_EQ(c.at(name), text) << name;
    }
    // Unlike MainForm.Exit1, which exists but is empty, a name outside the map is absent
    // altogether.
    EXPECT_FALSE(c.contains("BackupForm.Fix1"));
}

} // namespace
} // namespace tq
