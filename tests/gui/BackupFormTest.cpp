// The backup manager window over backups written by the real backup store, restored by the
// real registry editor into Wine's registry.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "app/Language.h"
#include "app/ListText.h"
#include "backup/BackupTool.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/IniFile.h"
#include "gui/BackupForm.h"
#include "gui/UserLocale.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/WindowServices.h"
#include "platform/System.h"
#include "registry/RegFile.h"
#include "platform/Utf.h"
#include "registry/RegFile.h"
#include "registry/RegistryStores.h"
#include "support/RegistryTree.h"

namespace tq::gui::test {
namespace {

const std::string kScratch = "HKEY_CURRENT_USER\\Software\\TavenquistBackupFormTest";

std::shared_ptr<RegistryStore> Registry() {
    return DefaultRegistryStore();
}

void DeleteScratch() {
    TFastRegistry reg(Registry());
    reg.SetRootKey(kHKeyCurrentUser);
    reg.DeleteKey("\\Software\\TavenquistBackupFormTest");
}

struct TMenuItemState {
    std::string Caption;
    bool Enabled = false;
    bool operator==(const TMenuItemState&) const = default;
};

// Items of the popup menu a window opens while this object watches, read from the menu's
// own window and then closed. Empty when no menu opened.
class TPopupWatch {
public:
    TPopupWatch() : later_([this] { return Read(); }) {}
    const std::vector<TMenuItemState>& Items() const { return items_; }

private:
    bool Read() {
        HWND window = FindThreadWindow(L"#32768");
        if (!window) return false;
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = {};
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            std::string caption = platform::Narrow(text);
            caption = caption.substr(0, caption.find('\t'));
            const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            items_.push_back({caption, (state & (MF_GRAYED | MF_DISABLED)) == 0});
        }
        ::EndMenu();
        return true;
    }
    std::vector<TMenuItemState> items_;
    TLater later_;
};

class BackupFormTest : public GuiTest {
protected:
    void SetUp() override {
        ShipLanguage("English.lng");
        ReadLanguageTexts(context.Tools, context.Env.LanguagesDir + "English.lng",
                          context.Language);
        DeleteScratch();
        // Dates apart by days, and the text order of the dates is not their time order.
        fixOne = MakeBackup("fix one", "Alpha", "31.01.2006 23:59:59");
        unnamed = MakeBackup("", "Beta", "01.02.2006 10:00:00");
        nothing = MakeBackup("nothing", "", "15.03.2005 08:00:00");
        ASSERT_FALSE(SafeFileExists(nothing + "Entries.reg"));
        stray = context.Env.BackupsDir + "Stray\\";
        ASSERT_TRUE(platform::MakeDirectory(stray));
        ASSERT_TRUE(platform::WriteWholeFile(stray + "Entries.reg", "not listed"));

        ASSERT_TRUE(form.Create());
        form.StartProgram = [this](std::string_view program, std::string_view arguments) {
            started.push_back({std::string(program), std::string(arguments)});
            return true;
        };
        form.FormShow();
    }
    void TearDown() override { DeleteScratch(); }

    // A backup of the key Software\TavenquistBackupFormTest\<key> (nothing when empty),
    // written by the backup store from the live registry, dated as given.
    std::string MakeBackup(const std::string& description, const std::string& key,
                           const std::string& date) {
        std::string folder;
        {
            TBackupTool tool(Registry());
            EXPECT_TRUE(
                tool.BeginBackup(context.Env.BackupsDir, description, "Tavenquist", "1.0", 1))
                << tool.ErrorText();
            if (!key.empty()) {
                tq::test::SeedValues(Registry(), kScratch + "\\" + key,
                                     {{"Name", kRegSz, tq::test::Wide(key + '\0')},
                                      {"Count", kRegDword, RegBytes{7, 0, 0, 0}}});
                saved[key] = tq::test::WalkTree(Registry(), kScratch + "\\" + key);
                EXPECT_TRUE(tool.BackupKey("HKEY_CURRENT_USER",
                                           "Software\\TavenquistBackupFormTest\\" + key));
            }
            folder = tool.BackupFolder();
        }
        EXPECT_TRUE(WriteIniString(folder + "Index.dat", "Header", "DateTime", date));
        return folder;
    }

    std::vector<TListRowCells> Rows() const {
        std::vector<TListRowCells> rows;
        for (int row = 0; row < form.List().RowCount(); ++row)
            rows.push_back(form.List().RowCells(row));
        return rows;
    }
    std::vector<std::string> Descriptions() const {
        std::vector<std::string> captions;
        for (const TListRowCells& row : Rows())
            captions.push_back(row[0]);
        return captions;
    }
    void Select(const std::vector<int>& rows) const {
        for (int row = 0; row < form.List().RowCount(); ++row)
            form.List().SetHighlighted(row, std::find(rows.begin(), rows.end(), row) != rows.end());
    }
    // A stored date as the list shows it: in the user's locale.
    static std::string Shown(std::string_view stored) { return LocaleDateTimeText(stored); }
    bool ChangesAllowed() const {
        return form.Controls().RestoreBtn.Enabled() && form.Controls().RemoveBtn.Enabled();
    }
    // A left click on the column's header button.
    void ClickHeader(int column) const {
        HWND header = reinterpret_cast<HWND>(form.List().Send(LVM_GETHEADER));
        RECT r{};
        ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(header, WM_LBUTTONUP, 0, at);
    }
    // The popup menu a right click on the list opens (WM_CONTEXTMENU, as the list sends it).
    std::vector<TMenuItemState> OpenPopup() const {
        TPopupWatch watch;
        RECT r = form.List().WindowRect();
        form.Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form.List().Handle()),
                  MAKELPARAM(r.left + 20, r.top + 40));
        return watch.Items();
    }
    // Restores the selected rows by the Restore button and returns the closing message.
    std::string RestoreSelected() {
        TMessageBoxAnswer done(IDOK);
        EXPECT_TRUE(ClickIfEnabled(form.Controls().RestoreBtn));
        // The registry editor runs: nothing else may change the backups meanwhile.
        EXPECT_TRUE(form.Restoring());
        EXPECT_FALSE(form.Controls().RestoreBtn.Enabled());
        EXPECT_FALSE(form.Controls().RemoveBtn.Enabled());
        PumpUntil([&] { return done.Answered() && !form.Restoring(); }, "the restore's message");
        return done.Text();
    }

    TBackupForm form{context};
    std::string fixOne, unnamed, nothing, stray;
    std::map<std::string, tq::test::TTreeState> saved;
    std::vector<std::pair<std::string, std::string>> started;
};

TEST_F(BackupFormTest, ListsTheBackupFoldersNewestFirstAtEveryShowing) {
    const std::vector<TListRowCells> expected = {
        {"N/A", Shown("01.02.2006 10:00:00"), unnamed},
        {"fix one", Shown("31.01.2006 23:59:59"), fixOne},
        {"nothing", Shown("15.03.2005 08:00:00"), nothing},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(form.List().VisibleColumnCount(), 2);
    EXPECT_FALSE(form.Controls().RestoreBtn.Enabled());
    EXPECT_FALSE(form.Controls().RemoveBtn.Enabled());
    EXPECT_FALSE(form.Controls().ViewBtn.Enabled());
    Select({2});
    EXPECT_TRUE(ChangesAllowed());
    EXPECT_TRUE(form.Controls().ViewBtn.Enabled());

    const std::string newest = MakeBackup("later", "Gamma", "02.02.2006 00:00:01");
    form.Send(WM_CLOSE);
    form.FormShow();
    ASSERT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Rows()[0], (TListRowCells{"later", Shown("02.02.2006 00:00:01"), newest}));
    // A fresh list has no selection.
    EXPECT_FALSE(ChangesAllowed());
}

// The registry editor imports each backup in turn, and the message follows the count.
TEST_F(BackupFormTest, RestoreBringsTheKeysBackAndSaysHowMany) {
    struct Case {
        std::vector<int> rows;
        std::string message;
        std::vector<std::string> keys;
    } cases[] = {
        {{1}, context.Language.RestoreDoneOne, {"Alpha"}},
        // The backup without registry data has nothing to import and still counts.
        {{0, 1, 2}, context.Language.RestoreDoneMany, {"Alpha", "Beta"}},
    };
    for (const Case& c : cases) {
        DeleteScratch();
        Select(c.rows);
        EXPECT_EQ(RestoreSelected(), c.message);
        for (const std::string& key : c.keys)
            EXPECT_EQ(tq::test::WalkTree(Registry(), kScratch + "\\" + key), saved[key]) << key;
        // The backups stay, listed again in the order chosen.
        EXPECT_EQ(Descriptions(), (std::vector<std::string>{"N/A", "fix one", "nothing"}));
    }
}

// A restore is reported done only when the registry holds what the backup holds; the
// others are named with the reason, beside the message for those that were restored.
TEST_F(BackupFormTest, ARestoreThatDidNotTakeEffectIsReportedAsFailed) {
    const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n";
    struct Case {
        std::string entries;
        std::string why;
    } cases[] = {
        // Never handed to the registry editor.
        {head + "[" + kScratch + "\\Alpha]\r\n\"Count\"=dword:zz\r\n", "is damaged"},
        // The editor cannot create a key of that name and still ends with 0.
        {head + "[" + kScratch + "\\" + std::string(300, 'k') + "]\r\n\"A\"=\"1\"\r\n",
         "is missing after the import"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(platform::WriteWholeFile(fixOne + "Entries.reg", EncodeRegFileText(c.entries)));
        DeleteScratch();
        Select({0, 1});
        TMessageBoxAnswer done(IDOK);
        EXPECT_TRUE(ClickIfEnabled(form.Controls().RestoreBtn));
        PumpUntil([&] { return done.Answered() && !form.Restoring(); }, "the restore's message");
        const std::string expected = context.Language.RestoreDoneOne +
                                     "\n\nNot restored:\n\"fix one\" (31.01.2006 23:59:59): ";
        EXPECT_EQ(done.Text().substr(0, expected.size()), expected) << done.Text();
        EXPECT_NE(done.Text().find(c.why), std::string::npos) << done.Text();
        EXPECT_EQ(tq::test::WalkTree(Registry(), kScratch + "\\Beta"), saved["Beta"]);
    }
}

// A backup that is no faithful copy of this registry is restored only after a question
// that says why, answered Yes. Incomplete=True counts for a file without block trailers
// (as older versions wrote it); in one with trailers the blocks themselves tell.
TEST_F(BackupFormTest, AnOfflineOrIncompleteBackupIsRestoredOnlyAfterAYes) {
    struct Case {
        const char* key;
        const char* value;
        const char* why;
    } cases[] = {
        {"Source", "Offline", "loaded from .reg files"},
        {"Incomplete", "True", "is incomplete"},
    };
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(fixOne + "Entries.reg", bytes));
    const std::string text = DecodeRegFileText(bytes);
    std::string withoutTrailers;
    for (size_t start = 0, end = 0; start < text.size(); start = end + 2) {
        end = std::min(text.find("\r\n", start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.rfind("; Block trailers", 0) != 0 && line.rfind(";@block", 0) != 0)
            withoutTrailers += line + "\r\n";
    }
    ASSERT_TRUE(
        platform::WriteWholeFile(fixOne + "Entries.reg", EncodeRegFileText(withoutTrailers)));
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::WriteWholeFile(fixOne + "Index.dat", ""));
        ASSERT_TRUE(WriteIniString(fixOne + "Index.dat", "Header", "Text", "fix one"));
        ASSERT_TRUE(
            WriteIniString(fixOne + "Index.dat", "Header", "DateTime", "31.01.2006 23:59:59"));
        ASSERT_TRUE(WriteIniString(fixOne + "Index.dat", "Header", c.key, c.value));
        form.FormShow();
        DeleteScratch();
        Select({1});
        {
            TMessageBoxAnswer no(IDNO);
            EXPECT_TRUE(ClickIfEnabled(form.Controls().RestoreBtn));
            ASSERT_TRUE(no.Answered());
            EXPECT_NE(no.Text().find(c.why), std::string::npos) << no.Text();
            EXPECT_NE(no.Text().find("\"fix one\""), std::string::npos) << no.Text();
        }
        EXPECT_FALSE(form.Restoring());
        EXPECT_FALSE(tq::test::KeyExists(Registry(), kScratch + "\\Alpha"));
        {
            TMessageBoxAnswer yes(IDYES);
            EXPECT_TRUE(ClickIfEnabled(form.Controls().RestoreBtn));
            ASSERT_TRUE(yes.Answered());
        }
        TMessageBoxAnswer done(IDOK);
        PumpUntil([&] { return done.Answered() && !form.Restoring(); }, "the restore's message");
        EXPECT_EQ(done.Text(), context.Language.RestoreDoneOne);
        EXPECT_EQ(tq::test::WalkTree(Registry(), kScratch + "\\Alpha"), saved["Alpha"]);
    }
}

TEST_F(BackupFormTest, RemoveDeletesTheSelectedFoldersOnlyAfterYes) {
    Select({1, 2});
    {
        TMessageBoxAnswer no(IDNO);
        form.List().Send(WM_KEYDOWN, VK_DELETE, 0);
        ASSERT_TRUE(no.Answered());
        EXPECT_EQ(no.Text(), context.Language.RemoveBackupsQuestion);
        // A question that deletes: the warning icon, and No where a hasty Enter lands.
        EXPECT_EQ(no.Icon(), ::LoadIconW(nullptr, IDI_WARNING));
        EXPECT_EQ(no.DefaultButton(), IDNO);
    }
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_TRUE(SafeDirectoryExists(fixOne));
    EXPECT_TRUE(SafeDirectoryExists(nothing));
    {
        TMessageBoxAnswer yes(IDYES);
        EXPECT_TRUE(ClickIfEnabled(form.Controls().RemoveBtn));
        ASSERT_TRUE(yes.Answered());
    }
    EXPECT_FALSE(SafeDirectoryExists(fixOne));
    EXPECT_FALSE(SafeDirectoryExists(nothing));
    EXPECT_TRUE(SafeFileExists(stray + "Entries.reg"));
    EXPECT_EQ(Rows(), (std::vector<TListRowCells>{{"N/A", Shown("01.02.2006 10:00:00"), unnamed}}));
    EXPECT_FALSE(ChangesAllowed());
}

TEST_F(BackupFormTest, AColumnClickIsSavedAndTheNextShowingSortsTheSameWay) {
    struct Step {
        int column;
        std::vector<std::string> order;
        const char* direction;
    } steps[] = {
        {0, {"fix one", "N/A", "nothing"}, "1"},
        {0, {"nothing", "N/A", "fix one"}, "-1"},
        // By date, not by the text of the date.
        {1, {"nothing", "fix one", "N/A"}, "1"},
    };
    for (const Step& step : steps) {
        Select({0});
        const std::string selected = form.List().RowCells(0)[2];
        ClickHeader(step.column);
        EXPECT_EQ(Descriptions(), step.order) << step.column;
        EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "BSorting", "Column"),
                  std::to_string(step.column));
        EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "BSorting", "Direction"), step.direction);
        // The selection moves with its row.
        for (int row = 0; row < form.List().RowCount(); ++row)
            EXPECT_EQ(form.List().Highlighted(row), form.List().RowCells(row)[2] == selected);
        form.FormHide();
        form.FormShow();
        EXPECT_EQ(Descriptions(), step.order) << "shown again";
        EXPECT_EQ(form.List().SortArrow(step.column), std::stoi(step.direction));
        EXPECT_EQ(form.List().SortArrow(1 - step.column), 0);
    }
}

TEST_F(BackupFormTest, ThePopupOffersItsItemsForSelectedRowsAndBusyLocksChanges) {
    EXPECT_TRUE(OpenPopup().empty());

    Select({1});
    const std::vector<TMenuItemState> all = {{"Restore", true}, {"Remove", true}, {"View", true}};
    EXPECT_EQ(OpenPopup(), all);

    // The main window changes the registry: no restore or removal meanwhile, by any way.
    form.SetBusy(true);
    EXPECT_FALSE(form.Controls().RestoreBtn.Enabled());
    EXPECT_FALSE(form.Controls().RemoveBtn.Enabled());
    EXPECT_TRUE(form.Controls().ViewBtn.Enabled()); // viewing changes nothing
    EXPECT_EQ(OpenPopup(),
              (std::vector<TMenuItemState>{{"Restore", false}, {"Remove", false}, {"View", true}}));
    Select({0, 1}); // a selection change leaves them off
    EXPECT_FALSE(ChangesAllowed());
    {
        TMessageBoxAnswer none(IDNO);
        form.List().Send(WM_KEYDOWN, VK_DELETE, 0);
        form.Send(WM_COMMAND, TBackupForm::IdRemove1);
        form.Send(WM_COMMAND, TBackupForm::IdRestore1);
        EXPECT_FALSE(none.Answered());
    }
    EXPECT_FALSE(form.Restoring());
    // Meanwhile a Fix wrote a backup: it is listed once the main window is done.
    MakeBackup("fixed meanwhile", "Gamma", "03.02.2006 12:00:00");
    form.SetBusy(false);
    EXPECT_EQ(Descriptions(),
              (std::vector<std::string>{"fixed meanwhile", "N/A", "fix one", "nothing"}));
    EXPECT_TRUE(!form.List().Highlighted(0) && form.List().Highlighted(1) &&
                form.List().Highlighted(2) && !form.List().Highlighted(3));
    EXPECT_TRUE(ChangesAllowed());
    EXPECT_EQ(OpenPopup(), all);
}

// Holds the Ctrl key down for this thread while it lives.
class TCtrlHeld {
public:
    TCtrlHeld() { SetCtrl(0x80); }
    ~TCtrlHeld() { SetCtrl(0); }

private:
    static void SetCtrl(BYTE state) {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = state;
        ::SetKeyboardState(keys);
    }
};

TEST_F(BackupFormTest, ViewOpensEachEntriesFileInTheTextEditorByFullPath) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {platform::WindowsFolder() + "\\notepad.exe", "\"" + fixOne + "Entries.reg\""}};
    const std::function<void()> ways[] = {
        [&] { form.Send(WM_COMMAND, TBackupForm::IdView1); },
        [&] { EXPECT_TRUE(ClickIfEnabled(form.Controls().ViewBtn)); },
        [&] {
            TCtrlHeld ctrl;
            form.List().Send(WM_KEYDOWN, 'E', 0);
        },
    };
    for (const auto& view : ways) {
        started.clear();
        Select({1, 2}); // the second has no Entries.reg
        view();
        EXPECT_EQ(started, expected);
    }
    // E alone is no shortcut.
    started.clear();
    form.List().Send(WM_KEYDOWN, 'E', 0);
    EXPECT_TRUE(started.empty());
}

TEST_F(BackupFormTest, SaveListWritesDescriptionDateAndFolderPerRow) {
    const std::string file = folder / "backup list"; // ".txt" is added
    // The save dialog gets the name in its file name field and is confirmed.
    TLater answer([&] {
        HWND dialog = FindThreadWindow(L"#32770");
        if (!dialog) return false;
        // The file name field is the edit control of the combo box cmb13.
        HWND field =
            reinterpret_cast<HWND>(::SendDlgItemMessageW(dialog, cmb13, CBEM_GETEDITCONTROL, 0, 0));
        ::SetWindowTextW(field ? field : ::GetDlgItem(dialog, cmb13),
                         platform::Widen(file).c_str());
        ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        return true;
    });
    form.Send(WM_COMMAND, IdSaveastxt);
    ASSERT_TRUE(answer.Done());
    std::string expected = "\xEF\xBB\xBF";
    for (const std::string& line :
         {"N/A | 01.02.2006 10:00:00 | " + unnamed, "fix one | 31.01.2006 23:59:59 | " + fixOne,
          "nothing | 15.03.2005 08:00:00 | " + nothing})
        expected += line + "\r\n";
    EXPECT_EQ(ReadFileText(file + ".txt"), expected);
}

// The dialog opens in the user's Documents with a dated name, never in the program folder.
TEST_F(BackupFormTest, SaveListOffersTheDocumentsFolderAndADatedName) {
    const std::string documents = DocumentsFolder();
    ASSERT_FALSE(documents.empty());
    std::string name, shownFolder;
    TLater answer([&] {
        HWND dialog = FindThreadWindow(L"#32770");
        if (!dialog) return false;
        wchar_t text[MAX_PATH] = {};
        ::SendMessageW(dialog, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(text));
        name = platform::Narrow(text);
        ::SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(text));
        shownFolder = platform::Narrow(text);
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        return true;
    });
    form.Send(WM_COMMAND, IdSaveastxt);
    ASSERT_TRUE(answer.Done());
    SYSTEMTIME today{};
    ::GetLocalTime(&today);
    EXPECT_EQ(name, SuggestedListFileName(form.Text(), today.wYear, today.wMonth, today.wDay));
    EXPECT_EQ(shownFolder, documents);
}

} // namespace
} // namespace tq::gui::test
