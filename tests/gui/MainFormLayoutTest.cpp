// The main window's list columns: they share the list's width and follow the window until
// the user sets a width; the widths the user set are kept with their DPI and follow a move
// to a monitor with another DPI.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainFormTestSupport.h"
#include "files/IniFile.h"

namespace tq::gui::test {
namespace {

class MainFormLayout : public MainFormTest {
protected:
    std::vector<int> Widths() const {
        return {main.List().ColumnWidth(0), main.List().ColumnWidth(1), main.List().ColumnWidth(2)};
    }
    void Resize(int width, int height) {
        ::SetWindowPos(main.Handle(), nullptr, 0, 0, width, height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // What the list's header tells its window when the user has dragged a divider.
    void DragDivider(int column) {
        NMHEADERW drag{};
        drag.hdr.hwndFrom = reinterpret_cast<HWND>(main.List().Send(LVM_GETHEADER));
        drag.hdr.code = HDN_ENDTRACKW;
        drag.iItem = column;
        main.Send(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&drag));
    }
};

TEST_F(MainFormLayout, ColumnsShareTheListsWidthUntilTheUserSetsOne) {
    ShowMain();
    ASSERT_TRUE(main.ColumnsFollowTheList());
    Resize(700, 500);
    const std::vector<int> narrow = Widths();
    Resize(1100, 500);
    const std::vector<int> wide = Widths();
    // The key the widest; all three grow with the window.
    EXPECT_GT(wide[0], wide[2]);
    EXPECT_GT(wide[2], wide[1]);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT(wide[i], narrow[i]) << i;
    const RECT list = main.List().ClientRect();
    // The whole width, less room for a vertical scroll bar.
    EXPECT_LE(wide[0] + wide[1] + wide[2], list.right - list.left);
    EXPECT_GE(wide[0] + wide[1] + wide[2],
              list.right - list.left - ::GetSystemMetrics(SM_CXVSCROLL));

    DragDivider(0);
    EXPECT_FALSE(main.ColumnsFollowTheList());
    Resize(800, 500);
    EXPECT_EQ(Widths(), wide);
    // The set widths are kept with the DPI they were set at.
    main.Send(WM_CLOSE);
    EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Columns", "MainForm0"),
              std::to_string(wide[0]));
    EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Columns", "MainFormDpi"), "96");
    EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Forms", "MainForm.Dpi"), "96");
}

// Widths that follow the window are not saved: the next start shares the width again.
TEST_F(MainFormLayout, SharedWidthsAreNotSaved) {
    ShowMain();
    main.Send(WM_CLOSE);
    EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Columns", "MainForm0"), "");
}

// Saved at 96 DPI and moved to a 150 % monitor: the user's widths grow with the text.
TEST_F(MainFormLayout, TheUsersWidthsFollowAMoveToAnotherDpi) {
    WriteIniString(context.Env.SettingsFile, "Columns", "MainForm0", "300");
    WriteIniString(context.Env.SettingsFile, "Columns", "MainForm1", "100");
    WriteIniString(context.Env.SettingsFile, "Columns", "MainForm2", "200");
    WriteIniString(context.Env.SettingsFile, "Columns", "MainFormDpi", "96");
    ShowMain();
    ASSERT_FALSE(main.ColumnsFollowTheList());
    ASSERT_EQ(Widths(), (std::vector<int>{300, 100, 200}));
    RECT suggested = main.WindowRect();
    suggested.right += 200;
    main.Send(0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
              reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(Widths(), (std::vector<int>{450, 150, 300}));
}

} // namespace
} // namespace tq::gui::test
