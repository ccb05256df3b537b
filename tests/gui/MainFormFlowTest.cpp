// The main window from start to Fix on the prefix's real registry: the cache prompt, the
// mode choice, a Deep scan that lists the stale entries of a seeded key and not the live
// one, and a Fix of two checked rows that backs them up, removes them from the registry
// and from the list, and leaves everything else.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MainFormTestSupport.h"
#include "backup/BackupCatalog.h"
#include "support/TempFolder.h"
#include "files/IniFile.h"
#include "platform/Utf.h"
#include "registry/FastRegistry.h"

namespace tq::gui::test {
namespace {

constexpr const char* kSeededKey = "Software\\TavenquistWindowTest";
constexpr const char* kSeededPath = "HKEY_CURRENT_USER\\Software\\TavenquistWindowTest";
// A whole Deep scan of the prefix, on a busy machine.
constexpr DWORD kScanLimitMs = 180000;

void RemoveSeeded() {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyCurrentUser);
    registry.DeleteKey(kSeededKey);
}

bool ValueExists(const char* name) {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyCurrentUser);
    return registry.OpenKeyReadOnly(kSeededKey) && registry.ValueExists(name);
}

bool DeleteValue(const char* name) {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyCurrentUser);
    return registry.OpenKey(kSeededKey, false) && registry.DeleteValue(name);
}

// Finds the input box the window opens and answers it with text and OK.
bool AnswerInputBox(const std::string& text) {
    HWND box = ::FindWindowW(L"TavenquistInputBox", nullptr);
    if (!box || !::IsWindowVisible(box)) return false;
    HWND edit = ::FindWindowExW(box, nullptr, L"EDIT", nullptr);
    if (!edit) return false;
    ::SetWindowTextW(edit, platform::Widen(text).c_str());
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

class MainFormFlow : public MainFormTest {
protected:
    void SetUp() override {
        RemoveSeeded();
        MainFormTest::SetUp();
    }
    void TearDown() override {
        MainFormTest::TearDown();
        RemoveSeeded();
    }
    // The rows of the seeded key, by exact value name.
    std::vector<std::string> SeededRows() const {
        std::vector<std::string> names;
        for (const TListItemEx& row : Rows())
            if (row.Finding && row.Finding->ExactKey == kSeededPath)
                names.push_back(row.Finding->ExactEntry);
        std::sort(names.begin(), names.end());
        return names;
    }
    int RowOf(const std::string& name) const {
        const std::vector<TListItemEx> rows = Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Finding && rows[i].Finding->ExactKey == kSeededPath &&
                rows[i].Finding->ExactEntry == name)
                return static_cast<int>(i);
        return -1;
    }
    tq::test::TempFolder files;
};

TEST_F(MainFormFlow, DeepScanListsTheStaleEntriesAndFixRemovesTheCheckedOnes) {
    // Two values name files that are gone, one a file that is there.
    {
        TFastRegistry registry;
        registry.SetRootKey(kHKeyCurrentUser);
        ASSERT_TRUE(registry.OpenKey(kSeededKey, true));
        registry.WriteString("Gone", files / "gone.exe");
        registry.WriteString("Also gone", "\"" + files / "also gone.exe" + "\" /run");
        registry.WriteString("Third gone", files / "third.exe");
        registry.WriteString("Live", files.File("live.exe", "x"));
    }
    // The sort chosen before: the Problem column, descending; it is applied after the scan.
    WriteIniString(context.Env.SettingsFile, "Sorting", "Column", "2");
    WriteIniString(context.Env.SettingsFile, "Sorting", "Direction", "-1");

    ShowMain();
    // The header shows the saved sort from the start, as after a restart.
    EXPECT_EQ(main.List().SortArrow(2), -1);
    ASSERT_EQ(main.State(), TMainForm::TState::CachePrompt); // no FileCache.dat yet
    ASSERT_TRUE(ClickIfEnabled(Controls().SkipBtn));
    ASSERT_EQ(main.State(), TMainForm::TState::ModeChoice);
    ChooseMode(true);
    ASSERT_TRUE(ClickIfEnabled(Controls().StartBtn));
    EXPECT_EQ(main.State(), TMainForm::TState::Scanning);
    const std::string summary = WaitForScanEnd(kScanLimitMs);

    EXPECT_EQ(SeededRows(), (std::vector<std::string>{"Also gone", "Gone", "Third gone"}));
    const size_t listed = Rows().size();
    const std::string count = std::to_string(listed);
    EXPECT_EQ(Controls().NumTotal.Text(), count);
    EXPECT_EQ(Controls().InvalidEdit.Text(), count);
    EXPECT_EQ(Controls().NumMarked.Text(), "0");
    EXPECT_NE(Controls().KeysEdit.Text(), "0");
    EXPECT_NE(Controls().ValuesEdit.Text(), "0");
    EXPECT_EQ(summary.rfind("The scan took ", 0), 0u) << summary;
    EXPECT_NE(summary.find(" seconds and found " + count + " items."), std::string::npos)
        << summary;
    EXPECT_FALSE(Controls().FixBtn.Enabled());
    // Sorted as saved: by Problem, descending.
    EXPECT_EQ(main.ResultList().SortColumn(), 2);
    EXPECT_EQ(main.ResultList().SortDirection(), -1);

    // Two rows checked through the list control; the third stays.
    SetChecked(RowOf("Gone"), true);
    SetChecked(RowOf("Also gone"), true);
    PumpUntil([&] { return Controls().NumMarked.Text() == "2"; }, "two checked rows");
    EXPECT_TRUE(Usable(Controls().FixBtn));

    // Taken away by someone else after the scan: it counts as gone, not as removed.
    ASSERT_TRUE(DeleteValue("Also gone"));
    {
        TLater answer([] { return AnswerInputBox("Window test run"); });
        ASSERT_TRUE(ClickIfEnabled(Controls().FixBtn));
        ASSERT_TRUE(answer.Done());
    }
    EXPECT_EQ(main.State(), TMainForm::TState::Fixing);
    EXPECT_TRUE(Controls().WorkingPanel.Visible());
    EXPECT_FALSE(Controls().CloseBtn.Enabled());
    EXPECT_FALSE(Controls().NewScanBtn.Enabled());
    TMessageBoxAnswer fixSummary(IDOK);
    PumpUntil([&] { return fixSummary.Answered(); }, "the Fix summary");
    EXPECT_EQ(main.State(), TMainForm::TState::Results);
    // Wine's System Restore makes no restore point; Fix goes on with its own backup.
    EXPECT_EQ(fixSummary.Text(),
              "Repaired references: 0\r\nRemoved items: 1\r\nSystem Restore "
              "point: unavailable: Wine has no System Restore\r\nAlready gone: 1");

    EXPECT_FALSE(ValueExists("Gone"));
    EXPECT_FALSE(ValueExists("Also gone"));
    EXPECT_TRUE(ValueExists("Third gone"));
    EXPECT_TRUE(ValueExists("Live"));
    EXPECT_EQ(SeededRows(), (std::vector<std::string>{"Third gone"}));
    EXPECT_EQ(Rows().size(), listed - 2);
    EXPECT_EQ(Controls().NumMarked.Text(), "0");
    EXPECT_FALSE(Controls().FixBtn.Enabled());

    const std::vector<TBackupInfo> backups = TBackupCatalog(context.Env.BackupsDir).List();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].Description, "Window test run");
    std::string entries;
    ASSERT_TRUE(platform::ReadWholeFile(backups[0].Folder + "Entries.reg", entries));
    EXPECT_FALSE(entries.empty());
}

} // namespace
} // namespace tq::gui::test
