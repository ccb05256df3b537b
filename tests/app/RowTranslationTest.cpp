// A listed row's texts follow a language switch: problems (with a template's filled part)
// and the whole-key entry; names and keys stay as they are.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/RowTranslation.h"

namespace tq {
namespace {

TLanguage English() {
    TLanguage l;
    l.KeyEntryText = "(whole key)";
    l.MissingFileProblem = "Refers to a missing file: {1}";
    l.ComClassProblem = "Invalid class registration";
    l.FontProblem = "Missing font file";
    return l;
}

TLanguage German() {
    TLanguage l;
    l.KeyEntryText = "(ganzer Schlüssel)";
    l.MissingFileProblem = "Verweist auf eine fehlende Datei: {1}";
    l.ComClassProblem = "Ungültige Klassenregistrierung";
    l.FontProblem = "Fehlende Schriftdatei";
    return l;
}

TEST(TranslateRowText, MakesTheTextAnewFromTheNewLanguagesTemplate) {
    struct Case {
        const char* Text;
        std::string Want;
    } cases[] = {
        {"Refers to a missing file: C:\\Gone\\a b.exe",
         "Verweist auf eine fehlende Datei: C:\\Gone\\a b.exe"},
        {"Invalid class registration", "Ungültige Klassenregistrierung"},
        {"Missing font file", "Fehlende Schriftdatei"},
        {"(whole key)", "(ganzer Schlüssel)"},
        // Not the scanner's: kept.
        {"Gone", "Gone"},
        {"Refers to something else", "Refers to something else"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateRowText(c.Text, English(), German()), c.Want) << c.Text;
}

TEST(TranslateRow, TranslatesTheProblemAndOnlyAWholeKeyRowsEntry) {
    auto finding = std::make_shared<TNewItem>();
    TListItemEx value{"HKCU\\Software\\X", {"(whole key)", "Missing font file"}, nullptr, finding};
    TranslateRow(value, English(), German());
    // A value that happens to be named like the whole-key entry keeps its name.
    EXPECT_EQ(value.SubItems, (std::vector<std::string>{"(whole key)", "Fehlende Schriftdatei"}));

    finding->WholeKey = true;
    TListItemEx key{"HKCU\\Software\\X", {"(whole key)", "Missing font file"}, nullptr, finding};
    TranslateRow(key, English(), German());
    EXPECT_EQ(key.SubItems,
              (std::vector<std::string>{"(ganzer Schlüssel)", "Fehlende Schriftdatei"}));

    // A row of plain texts (no finding) is not the scanner's.
    TListItemEx plain{"a", {"(whole key)", "Missing font file"}};
    TranslateRow(plain, English(), German());
    EXPECT_EQ(plain.SubItems, (std::vector<std::string>{"(whole key)", "Missing font file"}));
}

} // namespace
} // namespace tq
