// One copy per program folder: a second claim of the same folder (in any letter case) is
// not the first, and finds the first copy's marked main window; another folder runs freely.

#include <gtest/gtest.h>

#include <windows.h>

#include "GuiTestSupport.h"
#include "gui/MainForm.h"
#include "gui/wnd/SingleInstance.h"

namespace tq::gui::test {
namespace {

class SingleInstance : public GuiTest {};

TEST_F(SingleInstance, ASecondStartFromTheSameFolderFindsTheFirstsWindow) {
    const std::string folder = "C:\\Program Files\\Tavenquist\\";
    const TSingleInstance first(folder);
    ASSERT_TRUE(first.First());
    TMainForm main{context};
    ASSERT_TRUE(main.Create());
    first.Mark(main.Handle());

    const TSingleInstance second("c:\\program files\\TAVENQUIST");
    EXPECT_FALSE(second.First());
    EXPECT_TRUE(second.ActivateFirst(TMainForm::kWindowClass));

    // A portable copy elsewhere is a first of its own, and no window is its.
    const TSingleInstance portable("D:\\Tools\\Tavenquist\\");
    EXPECT_TRUE(portable.First());
    EXPECT_FALSE(portable.ActivateFirst(TMainForm::kWindowClass));
}

TEST_F(SingleInstance, TheFolderIsFreeAgainOnceTheFirstHasEnded) {
    {
        const TSingleInstance first("C:\\Apps\\Tavenquist\\");
        ASSERT_TRUE(first.First());
    }
    EXPECT_TRUE(TSingleInstance("C:\\Apps\\Tavenquist\\").First());
}

} // namespace
} // namespace tq::gui::test
