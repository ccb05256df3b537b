/*
 * Tests of the main and backup windows, both built on one shared context whose environment points
 * at a throwaway program folder and its Settings.dat. Loading a language updates the captions of
 * both windows, the derived texts and the Language key in the settings. The Language menu is
 * rebuilt from the folder's files each time it opens. The tests also cover the restore-point
 * option, refusing a bad or missing language file, saving and restoring window placement against
 * the current screen, and the backup window hiding when closed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/FormPlacement.h"
#include "files/IniFile.h"
#include "gui/BackupForm.h"
#include "gui/MainForm.h"
#include "platform/Utf.h"

namespace tq::gui::test {
namespace {

// One menu item as read back from a live menu: its visible text, its command id and whether it
// shows a check mark.
struct TMenuEntry {
    std::string Caption;
    UINT Id = 0;
    bool Checked = false;
};

// Reads each item by position into a 256-character buffer, so longer captions come back cut short;
// a failed read leaves an empty caption and id 0.
std::vector<TMenuEntry> EntriesOf(HMENU menu) {
    std::vector<TMenuEntry> entries;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_STATE | MIIM_ID;
        info.dwTypeData = text;
        info.cch = 256;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        entries.push_back({platform::Narrow(text), info.wID, (info.fState & MFS_CHECKED) != 0});
    }
    return entries;
}

// Each test gets three shipped language files and both windows created, with the backup window
// linked to the main one.
class Forms : public GuiTest {
protected:
    void SetUp() override {
        ShipLanguage("English.lng");
        ShipLanguage("Deutsch.lng");
        ShipLanguage("Suomi.lng");
        ASSERT_TRUE(main.Create());
        ASSERT_TRUE(backup.Create());
        // The main window reaches the backup window's captions only through this link, which the
        // first test checks after a single LoadLanguage on main.
        main.SetBackupForm(&backup);
    }
    // Opens the Language menu the way the menu bar does and returns its items.
    std::vector<TMenuEntry> OpenLanguageMenu() {
        main.Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(main.LanguageMenu()), 2);
        return EntriesOf(main.LanguageMenu());
    }
    // A WM_COMMAND with notification code 0 and no control handle is how Windows reports a menu
    // choice.
    void Click(UINT id) { main.Send(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // Both forms take the base class's context, which is built before them because base members
    // come first.
    TMainForm main{context};
    TBackupForm backup{context};
};

TEST_F(Forms, ALanguageLoadCaptionsBothWindowsAndTheDerivedItems) {
    // The setting stores only the file name, not its folder, and the derived filter text follows
    // the language too.
    ASSERT_TRUE(main.LoadLanguage(context.Env.LanguagesDir + "Deutsch.lng"));
    EXPECT_EQ(context.Env.LanguageFile, "Deutsch.lng");
    EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Language", "File"), "Deutsch.lng");
    EXPECT_EQ(context.Language.TextFilesFilter, "Textdateien");

    struct Case {
        std::string got, want;
    } cases[] = {
        {main.MainMenu().Caption("File1"), "Datei"},
        {main.MainMenu().Caption("Saveastxt1"), "Liste speichern unter..."},
        {main.MainMenu().Caption("Language1"), "Sprache"},
        {main.MainMenu().Caption("Options1"), "Optionen"},
        {main.MainMenu().Caption("RestorePoint1"), "Wiederherstellungspunkt vor dem Reparieren"},
        {main.MainMenu().Caption("SelectHighlighted1"), "Markierte auswählen"},
        {main.PopupMenu().Caption("Select2"), "Auswahl"},
        {main.PopupMenu().Caption("Fix1"), "Reparieren"},
        {main.PopupMenu().Caption("Selectinverse1"), "Auswahl Umkehren"},
        {main.PopupMenu().Caption("Backups1"), "Sicherungen..."},
        {main.Controls().CloseBtn.Text(), "Schließen"},
        {main.Controls().KeyLbl.Text(), "Schlüssel:"},
        {main.List().ColumnCaption(2), "Problem"},
        {main.Text(), "Tavenquist"},
        {backup.Text(), "Tavenquist - Sicherungen"},
        {backup.MainMenu().Caption("Help1"), "Hilfe"},
        {backup.PopupMenu().Caption("Restore1"), "Wiederherstellen"},
        {backup.PopupMenu().Caption("View1"), "Anzeigen"},
        {backup.Controls().CloseBtn.Text(), "Schließen"},
        {backup.List().ColumnCaption(0), "Beschreibung"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    // The shortcut stays beside a translated caption.
    wchar_t text[128] = {};
    ::GetMenuStringW(::GetSubMenu(::GetMenu(main.Handle()), 0), 0, text, 128, MF_BYPOSITION);
    EXPECT_EQ(platform::Narrow(text), "Liste speichern unter...\tCtrl+S");
}

TEST_F(Forms, TheLanguageMenuListsTheFilesChecksTheCurrentAndSwitches) {
    // This file has a [Header] section but is still left out of the menu, so only the three
    // shipped files make up the expected count.
    WriteLanguage("Notes.lng", "[Header]\r\nLanguage2=no name\r\n");
    ASSERT_TRUE(main.LoadLanguage(context.Env.LanguagesDir + "English.lng"));
    std::vector<TMenuEntry> items = OpenLanguageMenu();
    ASSERT_EQ(items.size(), 3u);
    std::vector<std::string> captions;
    for (const TMenuEntry& item : items) {
        captions.push_back(item.Caption);
        // Only English shows a single name; the other items pair the native name with the English
        // one.
        EXPECT_EQ(item.Checked, item.Caption == "English") << item.Caption;
    }
    // Sorted because the test does not rely on the order of the menu items.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Deutsch - German", "English", "Suomi - Finnish"}));

    // Clicking the Finnish item switches the language and recaptions both windows, including the
    // backup window's title.
    for (const TMenuEntry& item : items)
        if (item.Caption == "Suomi - Finnish") Click(item.Id);
    EXPECT_EQ(context.Env.LanguageFile, "Suomi.lng");
    EXPECT_EQ(main.MainMenu().Caption("Help1"), "Ohje");
    EXPECT_EQ(backup.Text(), "Tavenquist - Varmuuskopiot");
    // Reopened, the menu checks the new language only.
    for (const TMenuEntry& item : OpenLanguageMenu())
        EXPECT_EQ(item.Checked, item.Caption == "Suomi - Finnish") << item.Caption;
}

// The Options menu's item shows and switches whether Fix asks for a restore point, in
// Settings.dat, where the console reads it too.
TEST_F(Forms, TheRestorePointItemShowsAndSwitchesTheSetting) {
    const HMENU options = main.MainMenu().SubmenuOf("Options1");
    ASSERT_NE(options, nullptr);
    // Sends the open message again before each read, so the check mark is rebuilt from
    // Settings.dat each time; exactly one item is expected.
    const auto checked = [&] {
        main.Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(options), 2);
        const std::vector<TMenuEntry> items = EntriesOf(options);
        return items.size() == 1 && items[0].Checked;
    };
    EXPECT_TRUE(checked()); // on when Settings.dat says nothing
    // Each click flips the setting and writes "0" or "1" at once, so the file and the menu agree
    // after every step.
    Click(TMainForm::IdRestorePoint1);
    EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Fix", "RestorePoint"), "0");
    EXPECT_FALSE(checked());
    Click(TMainForm::IdRestorePoint1);
    EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Fix", "RestorePoint"), "1");
    EXPECT_TRUE(checked());
    // Edited by hand meanwhile: the menu shows the file as it is when it opens.
    ASSERT_TRUE(WriteIniString(context.Env.SettingsFile, "Fix", "RestorePoint", "0"));
    EXPECT_FALSE(checked());
}

// Two files may carry the same language name; each item still loads its own file.
TEST_F(Forms, ALanguageItemLoadsTheFileItWasBuiltFrom) {
    std::string german;
    ASSERT_TRUE(platform::ReadWholeFile(context.Env.LanguagesDir + "Deutsch.lng", german));
    // A byte-for-byte copy under another name produces a second item with the same caption.
    WriteLanguage("Deutsch (Schweiz).lng", german);
    ASSERT_TRUE(main.LoadLanguage(context.Env.LanguagesDir + "English.lng"));
    std::vector<std::string> loaded;
    // The entries are read once, so both ids come from the same build of the menu even though each
    // click reloads the language.
    for (const TMenuEntry& item : OpenLanguageMenu()) {
        if (item.Caption != "Deutsch - German") continue;
        Click(item.Id);
        // Recorded per click and sorted, because either duplicate may come first in the menu.
        loaded.push_back(context.Env.LanguageFile);
    }
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<std::string>{"Deutsch (Schweiz).lng", "Deutsch.lng"}));
}

TEST_F(Forms, AFileThatIsNotALanguageFileIsRefusedAndChangesNothing) {
    ASSERT_TRUE(main.LoadLanguage(context.Env.LanguagesDir + "Deutsch.lng"));
    // The explicit length of 22 keeps the embedded zero bytes, which a plain C-string constructor
    // would cut off.
    WriteLanguage("Broken.lng", std::string("\x89PNG\r\n\x1a\n\0\0[Buttons]\r\n4=x\r\n", 22));
    // Created before the load so that its timer can answer the error box from inside the box's
    // modal loop.
    TMessageBoxAnswer answer(IDOK);
    EXPECT_FALSE(main.LoadLanguage(context.Env.LanguagesDir + "Broken.lng"));
    EXPECT_TRUE(answer.Answered());
    EXPECT_NE(answer.Text().find("Broken.lng"), std::string::npos) << answer.Text();
    // After the refusal, the language file, the button caption and the filter all stay German.
    EXPECT_EQ(context.Env.LanguageFile, "Deutsch.lng");
    EXPECT_EQ(main.Controls().CloseBtn.Text(), "Schließen");
    EXPECT_EQ(context.Language.TextFilesFilter, "Textdateien");
}

TEST_F(Forms, AMissingLanguageFileFallsBackToEnglish) {
    // A missing file still counts as loaded: it falls back to English.lng and captions the menus
    // in English.
    ASSERT_TRUE(main.LoadLanguage(context.Env.LanguagesDir + "Gone.lng"));
    EXPECT_EQ(context.Env.LanguageFile, "English.lng");
    EXPECT_EQ(main.MainMenu().Caption("Exit1"), "Exit");
}

RECT Bounds(const TWindow& w) {
    return w.WindowRect();
}

TEST_F(Forms, PlacementRoundTripsAndComesBackOnScreen) {
    ::SetWindowPos(main.Handle(), nullptr, 50, 60, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    // Saves 50,60 at 500x400, then moves the window away so the restore has something to undo.
    main.SaveFormPlacement();
    ::SetWindowPos(main.Handle(), nullptr, 200, 150, 450, 380, SWP_NOZORDER | SWP_NOACTIVATE);
    main.RestoreFormPlacement();
    RECT r = Bounds(main);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 400);
    // Each window keeps its own keys.
    EXPECT_EQ(ReadFormPlacement(context.Env.SettingsFile, "BackupForm").Left, kPlacementMissing);

    // Saved on a monitor that is gone now: just inside the tolerance right of the screen.
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // On a 1920-wide screen, left 1925 with width 400 has to move left until right is at most
    // 1920, while top stays 20 and the width stays 400.
    WriteFormPlacement(context.Env.SettingsFile, "MainForm",
                       {screenWidth + 5, 20, 400, 300, false});
    main.RestoreFormPlacement();
    r = Bounds(main);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_LE(r.right, screenWidth);
    EXPECT_GE(r.left, 0);
    EXPECT_EQ(r.top, 20);

    // Far away: centred on the screen.
    WriteFormPlacement(context.Env.SettingsFile, "MainForm", {-5000, -5000, 400, 300, false});
    main.RestoreFormPlacement();
    r = Bounds(main);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, screenHeight);
}

TEST_F(Forms, AMaximisedWindowIsRestoredMaximised) {
    // The window is shown and the test pumps until it is zoomed, because maximising goes through
    // messages before IsZoomed reports it.
    main.Show();
    ::ShowWindow(main.Handle(), SW_MAXIMIZE);
    PumpUntil([&] { return ::IsZoomed(main.Handle()) != 0; }, "the maximised window");
    main.SaveFormPlacement();
    EXPECT_EQ(ReadIniString(context.Env.SettingsFile, "Forms", "MainForm.Max"), "True");
    ::ShowWindow(main.Handle(), SW_RESTORE);
    main.RestoreFormPlacement();
    EXPECT_TRUE(::IsZoomed(main.Handle()));
}

TEST_F(Forms, TheBackupWindowHidesOnCloseAndSavesItsPlacement) {
    backup.FormShow();
    EXPECT_TRUE(backup.Visible());
    ::SetWindowPos(backup.Handle(), nullptr, 70, 80, 420, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    // Closing hides the window instead of destroying it, so the handle stays valid and the form
    // can be shown again.
    backup.Send(WM_CLOSE);
    EXPECT_FALSE(backup.Visible());
    EXPECT_NE(backup.Handle(), nullptr);
    const TFormPlacement saved = ReadFormPlacement(context.Env.SettingsFile, "BackupForm");
    EXPECT_EQ(saved.Left, 70);
    EXPECT_EQ(saved.Width, 420);
    // Closing also saves the list columns, under the Columns section with the form name and the
    // column index.
    EXPECT_FALSE(ReadIniString(context.Env.SettingsFile, "Columns", "BackupForm0").empty());
}

} // namespace
} // namespace tq::gui::test
