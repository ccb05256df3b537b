// The main window's states: which panel and buttons each shows, what Esc and Enter do in
// each, the keys that start work only where they may, the popup menu's items, the sort a
// column click stores, and the jump to the registry editor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainFormTestSupport.h"
#include "app/FileCacheExpiry.h"
#include "files/IniFile.h"
#include "platform/System.h"
#include "platform/Utf.h"
#include "registry/FastRegistry.h"

namespace tq::gui::test {
namespace {

using TState = TMainForm::TState;

constexpr const char* kRegeditKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";

// A FileCache.dat built today: the window starts with the mode choice.
void WriteFreshFileCache(const TEnvironment& env) {
    ASSERT_TRUE(platform::WriteWholeFile(env.FileCacheFile, ""));
    WriteIniString(env.SettingsFile, "FileCache", "Created", std::to_string(TodayDayNumber()));
}

// A stale font registration of the current user for the life of a test: the fonts section,
// quick to run, lists it early in every scan. A fresh prefix has nothing stale of its own.
class TStaleUserFont {
public:
    TStaleUserFont() {
        TFastRegistry registry;
        registry.SetRootKey(kHKeyCurrentUser);
        EXPECT_TRUE(registry.OpenKey(kKey, true));
        registry.WriteString(kName, "C:\\TavenquistMissing\\tq-states.ttf");
    }
    ~TStaleUserFont() {
        TFastRegistry registry;
        registry.SetRootKey(kHKeyCurrentUser);
        if (registry.OpenKey(kKey, false)) registry.DeleteValue(kName);
    }
    TStaleUserFont(const TStaleUserFont&) = delete;
    TStaleUserFont& operator=(const TStaleUserFont&) = delete;

private:
    static constexpr const char* kKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    static constexpr const char* kName = "TavenquistStates (TrueType)";
};

struct TShown {
    bool Prompt, PromptButtons, CacheProgress, Options, Scan, NewScan, Fix;
};

class MainFormStates : public MainFormTest {
protected:
    TShown Now() const {
        return {Controls().FileAnalyzerPanel.Visible(),
                Usable(Controls().OkBtn) && Usable(Controls().SkipBtn),
                Controls().ProgressBar2.Visible(),
                Controls().OptionsPanel.Visible(),
                Controls().ScanPanel.Visible(),
                Controls().NewScanBtn.Visible(),
                Usable(Controls().FixBtn)};
    }
    void ExpectShown(const TShown& want, const char* where) {
        SCOPED_TRACE(where);
        const TShown got = Now();
        EXPECT_EQ(got.Prompt, want.Prompt);
        EXPECT_EQ(got.PromptButtons, want.PromptButtons);
        EXPECT_EQ(got.CacheProgress, want.CacheProgress);
        EXPECT_EQ(got.Options, want.Options);
        EXPECT_EQ(got.Scan, want.Scan);
        EXPECT_EQ(got.NewScan, want.NewScan);
        EXPECT_EQ(got.Fix, want.Fix);
        EXPECT_FALSE(Controls().WorkingPanel.Visible());
        EXPECT_TRUE(Usable(Controls().BackupsBtn));
        EXPECT_TRUE(Usable(Controls().CloseBtn));
    }
    // The items of the popup menu as the last right click showed them, by caption.
    std::vector<std::string> PopupItems() const {
        std::vector<std::string> items;
        HMENU menu = main.ShownPopup();
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[256] = {};
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
            std::string caption = platform::Narrow(text);
            if (const size_t tab = caption.find('\t'); tab != std::string::npos)
                caption.resize(tab);
            items.push_back(caption.empty() ? "-" : caption);
        }
        return items;
    }
    // Results with rows to work on, reached by cancelling the first mode choice.
    void ResultsWithRows() {
        WriteFreshFileCache(context.Env);
        ShowMain();
        Key(VK_ESCAPE);
        ASSERT_EQ(main.State(), TState::Results);
        AddRows(
            {{"HKCU\\Software\\Bravo", "Path", "Missing file",
              "HKEY_CURRENT_USER\\Software\\Bravo"},
             {"HKCU\\Software\\alpha", "@", "Invalid entry", "HKEY_CURRENT_USER\\Software\\alpha"},
             {"HKCU\\Software\\Charlie", "(whole key)", "Empty software key",
              "HKEY_CURRENT_USER\\Software\\Charlie"}});
    }
};

TEST_F(MainFormStates, EachStateShowsItsPanelAndButtonsAndTakesItsKeys) {
    const TStaleUserFont stale;
    ShowMain();
    ASSERT_EQ(main.State(), TState::CachePrompt);
    ExpectShown({true, true, false, false, false, false, false}, "cache prompt");
    Key(VK_RETURN, true); // Enter with Ctrl held is no Enter
    EXPECT_EQ(main.State(), TState::CachePrompt);
    Key(VK_ESCAPE); // Esc skips the cache
    ASSERT_EQ(main.State(), TState::ModeChoice);
    ExpectShown({false, false, false, true, false, false, false}, "mode choice");
    Key('D', true); // no New Scan in the bar: Ctrl+D does nothing
    EXPECT_EQ(main.State(), TState::ModeChoice);
    Key(VK_ESCAPE); // Esc cancels: an empty list, New Scan in the bar
    ASSERT_EQ(main.State(), TState::Results);
    ExpectShown({false, false, false, false, false, true, false}, "results");
    EXPECT_EQ(Controls().NumTotal.Text(), "0");
    Key(VK_RETURN); // nothing to confirm
    EXPECT_EQ(main.State(), TState::Results);
    Key('D', true);
    ASSERT_EQ(main.State(), TState::ModeChoice);
    Key(VK_RETURN); // Enter starts the scan
    ASSERT_EQ(main.State(), TState::Scanning);
    ExpectShown({false, false, false, false, true, false, false}, "scanning");
    Key(VK_RETURN);
    Key('D', true);
    EXPECT_EQ(main.State(), TState::Scanning);
    // Rows arrive; one checked still leaves Fix off while the scan runs.
    PumpUntil([&] { return !Rows().empty() || main.State() != TState::Scanning; }, "rows");
    if (main.State() == TState::Scanning) {
        SetChecked(0, true);
        PumpUntil([&] { return Controls().NumMarked.Text() == "1"; }, "the checked row");
        EXPECT_FALSE(Controls().FixBtn.Enabled());
    }
    // Esc during a scan closes the window; the scanners are stopped and waited for first.
    Key(VK_ESCAPE);
    PumpUntil([&] { return main.Handle() == nullptr; }, "the window to close");
}

TEST_F(MainFormStates, AStalledScanEndsAtTheSecondUnchangedTick) {
    WriteFreshFileCache(context.Env);
    ShowMain();
    ASSERT_EQ(main.State(), TState::ModeChoice);
    ASSERT_TRUE(ClickIfEnabled(Controls().StartBtn));
    ASSERT_EQ(main.State(), TState::Scanning);
    // Two ticks without a message in between: no counter moved.
    for (int tick = 0; tick < 2; ++tick)
        main.Send(WM_TIMER, 0x4D01, 0);
    EXPECT_EQ(main.State(), TState::Results);
    TMessageBoxAnswer summary(IDOK);
    PumpUntil([&] { return summary.Answered(); }, "the summary of the ended scan");
    EXPECT_NE(summary.Text().find(" seconds and found "), std::string::npos) << summary.Text();
    EXPECT_TRUE(Usable(Controls().NewScanBtn));
}

TEST_F(MainFormStates, CachingWithNoDriveToWalkEndsAtOnceInTheModeChoice) {
    // Every drive kept out of the cache.
    WriteIniString(context.Env.SettingsFile, "DontCacheDrives", "0", "abcdefghijklmnopqrstuvwxyz");
    ShowMain();
    ASSERT_EQ(main.State(), TState::CachePrompt);
    Key(VK_RETURN);
    EXPECT_EQ(main.State(), TState::ModeChoice);
    EXPECT_TRUE(platform::FileAttributesOf(context.Env.FileCacheFile) !=
                platform::kInvalidAttributes);
    EXPECT_EQ(ReadFileCacheCreated(context.Env.DataDir), TodayDayNumber());
}

TEST_F(MainFormStates, ThePopupOffersWhatAppliesToTheClickedRow) {
    ResultsWithRows();
    struct TCase {
        int Row;
        bool CheckFirst;
        std::vector<std::string> Items;
    } cases[] = {
        {-1, false, {"RegEdit", "-", "New Scan...", "Backups..."}},
        {1,
         false,
         {"Select", "RegEdit", "-", "Select All", "Select None", "Select Inverse", "-",
          "New Scan...", "Backups..."}},
        {0,
         true,
         {"Unselect", "Fix", "RegEdit", "-", "Select All", "Select None", "Select Inverse", "-",
          "New Scan...", "Backups..."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        if (c.CheckFirst) {
            SetChecked(c.Row, true);
            PumpUntil([&] { return Usable(Controls().FixBtn); }, "Fix enabled");
        }
        main.PreparePopup(c.Row);
        EXPECT_EQ(PopupItems(), c.Items);
        if (c.Row < 0) continue;
        // Select / Unselect acts on the clicked row.
        const bool before = main.ResultList().Model().Checked(static_cast<size_t>(c.Row));
        Command(TMainForm::IdSelect2);
        EXPECT_EQ(main.ResultList().Model().Checked(static_cast<size_t>(c.Row)), !before);
    }
}

TEST_F(MainFormStates, AColumnClickSortsAndIsRemembered) {
    ResultsWithRows();
    NMLISTVIEW click{};
    click.hdr.hwndFrom = main.List().Handle();
    click.hdr.idFrom = TMainForm::IdListView;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    for (int32_t direction : {1, -1}) {
        click.iSubItem = 0;
        main.ResultList().Send(WM_NOTIFY, TMainForm::IdListView, reinterpret_cast<LPARAM>(&click));
        EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Sorting", "Column"), "0");
        EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Sorting", "Direction"),
                  std::to_string(direction));
        // The arrow stands on the sorted column only.
        EXPECT_EQ((std::vector<int>{main.List().SortArrow(0), main.List().SortArrow(1),
                                    main.List().SortArrow(2)}),
                  (std::vector<int>{direction, 0, 0}));
        const std::vector<TListItemEx> rows = Rows();
        ASSERT_EQ(rows.size(), 3u);
        const std::vector<std::string> want =
            direction == 1
                ? std::vector<std::string>{"HKCU\\Software\\alpha", "HKCU\\Software\\Bravo",
                                           "HKCU\\Software\\Charlie"}
                : std::vector<std::string>{"HKCU\\Software\\Charlie", "HKCU\\Software\\Bravo",
                                           "HKCU\\Software\\alpha"};
        EXPECT_EQ((std::vector<std::string>{rows[0].Caption, rows[1].Caption, rows[2].Caption}),
                  want);
    }
}

TEST_F(MainFormStates, RegEditWritesTheFocusedRowsKeyForTheEditor) {
    ResultsWithRows();
    TFastRegistry registry;
    registry.SetRootKey(kHKeyCurrentUser);
    ASSERT_TRUE(registry.OpenKey(kRegeditKey, true));
    registry.WriteString("LastKey", "HKEY_LOCAL_MACHINE\\Software");

    // No row focused: the editor opens where it was.
    Key('R', true);
    EXPECT_EQ(registryEditorStarts, 1);
    EXPECT_EQ(registry.ReadString("LastKey"), "HKEY_LOCAL_MACHINE\\Software");

    // Wine's editor reads the key from its root's name on.
    Focus(2);
    Key('R', true);
    EXPECT_EQ(registryEditorStarts, 2);
    ASSERT_TRUE(platform::RunningUnderWine());
    ASSERT_NE(main.ResultList().Model().Finding(2), nullptr);
    EXPECT_EQ(registry.ReadString("LastKey"), main.ResultList().Model().Finding(2)->Key);
    // The top panel shows the focused row.
    PumpUntil([&] { return Controls().KeyEdit.Text() == "HKCU\\Software\\Charlie"; },
              "the focused row in the top panel");
    EXPECT_EQ(Controls().ProblemEdit.Text(), "Empty software key");
}

// Rows Fix could not act on stay in the list, still checked, and the summary says why;
// the rows it dealt with leave.
TEST_F(MainFormStates, FixKeepsTheRowsItCouldNotChangeCheckedAndSaysWhy) {
    ResultsWithRows();
    // As a scan delivers them: shown texts, full key, exact key, exact name, whole key.
    AddRows({{"HKCU\\Software\\TavenquistNoSuchKey", "Missing", "Missing file",
              "HKEY_CURRENT_USER\\Software\\TavenquistNoSuchKey",
              "HKEY_CURRENT_USER\\Software\\TavenquistNoSuchKey", "Missing", ""},
             {"NoRoot", "Value", "Missing file", "NoRoot", "NoRoot", "Value", ""}});
    ASSERT_EQ(Rows().size(), 5u);
    SetChecked(3, true);
    SetChecked(4, true);
    PumpUntil([&] { return Usable(Controls().FixBtn); }, "Fix enabled");
    main.AskDescription = [](std::string& description) {
        description = "kept rows";
        return true;
    };
    TMessageBoxAnswer summary(IDOK);
    Command(TMainForm::IdFixBtn);
    PumpUntil([&] { return summary.Answered(); }, "the Fix summary");
    EXPECT_NE(summary.Text().find("Already gone: 1"), std::string::npos) << summary.Text();
    EXPECT_NE(summary.Text().find("Left unchanged, still checked in the list: 1"),
              std::string::npos)
        << summary.Text();
    EXPECT_NE(summary.Text().find("NoRoot | Value: "), std::string::npos) << summary.Text();
    const std::vector<TListItemEx> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].Caption, "NoRoot");
    EXPECT_TRUE(main.ResultList().Model().Checked(3));
    PumpUntil([&] { return Controls().NumMarked.Text() == "1"; }, "one checked row");
    EXPECT_TRUE(Usable(Controls().FixBtn));
}

} // namespace
} // namespace tq::gui::test
