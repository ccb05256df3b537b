// A language switch reaches everything shown at once: the rows already listed, the
// focused row's panel and the labels, which are laid out for their new texts.

#include <gtest/gtest.h>

#include <string>

#include "MainFormTestSupport.h"

namespace tq::gui::test {
namespace {

class MainFormLanguage : public MainFormTest {};

TEST_F(MainFormLanguage, ListedRowsAndLabelsFollowTheNewLanguage) {
    ShipLanguage("Deutsch.lng");
    ShowMain();
    AddRows({{"HKCU\\Software\\A", "Gone", "Refers to a missing file: C:\\Gone\\a.exe"},
             {"HKCU\\Software\\B", "(whole key)", "Empty software key", "HKCU\\Software\\B",
              "HKEY_CURRENT_USER\\Software\\B", "", "1"}});
    Focus(0);
    ASSERT_TRUE(main.LoadLanguage(context.Env.LanguagesDir + "Deutsch.lng"));

    const TResultListModel& model = main.ResultList().Model();
    EXPECT_EQ(model.CellText(0, 1), "Gone");
    EXPECT_EQ(model.CellText(0, 2), "Verweist auf eine fehlende Datei: C:\\Gone\\a.exe");
    EXPECT_EQ(model.CellText(1, 1), "(ganzer Schlüssel)");
    EXPECT_EQ(model.CellText(1, 2), context.Language.SoftwareKeyProblem);
    EXPECT_EQ(Controls().ProblemEdit.Text(), model.CellText(0, 2));
    // The finding Fix acts on is untouched.
    EXPECT_EQ(model.Finding(1)->ExactKey, "HKEY_CURRENT_USER\\Software\\B");

    // Every label is as wide as its new text, without a resize.
    for (const TWindow& label : {Controls().KeyLbl, Controls().MarkedLbl, Controls().TotalLbl}) {
        const RECT r = label.WindowRect();
        EXPECT_GE(r.right - r.left, TextWidthOf(label, label.Text())) << label.Text();
    }

    // And back: the texts made in German become English again.
    ASSERT_TRUE(main.LoadLanguage(context.Env.LanguagesDir + "English.lng"));
    EXPECT_EQ(model.CellText(0, 2), "Refers to a missing file: C:\\Gone\\a.exe");
    EXPECT_EQ(model.CellText(1, 1), "(whole key)");
}

} // namespace
} // namespace tq::gui::test
