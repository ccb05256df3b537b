#pragma once
// TMainForm: the program's main window. This frame holds the menus, the Language menu, the
// result list, the bottom bar's buttons and the top panel's labels; start-up shows it with
// the chosen language and its saved placement. Closing it ends the program.
//
// Files by concern: MainForm.cpp (creation, layout, showing and closing),
// MainFormMenus.cpp (menus and commands), MainFormLanguage.cpp (language loading and the
// Language menu).

#include <string>
#include <vector>

#include "gui/Form.h"

namespace tq::gui {

class TBackupForm;

class TMainForm : public TForm {
public:
    // Menu and control identifiers.
    enum : int {
        IdSelect2 = IdFirstFormCommand,
        IdFix1,
        IdRegEdit1,
        IdNewscan1,
        IdBackups1,
        IdNewScanBtn = 1201,
        IdBackupsBtn,
        IdFixBtn,
        IdCloseBtn,
        IdListView = 1301,
        IdFirstLanguage = 2000, // the Language menu's items, in menu order
    };

    static constexpr const char* kProductName = "Tavenquist";

    explicit TMainForm(TGuiContext& context);

    bool Create();
    // The backup manager window, created after this one; language loads reach it too.
    void SetBackupForm(TBackupForm* backup) { backup_ = backup; }
    // Loads the language, restores the placement and shows the window.
    void FormShow();
    // Ends the message loop when the window is destroyed (the program's main window).
    bool QuitOnClose = false;

    // Loads a language file into both windows and the texts (falls back to English.lng when
    // the file is missing). A file that is not a language file is refused with a message
    // and changes nothing. True when a file was loaded.
    bool LoadLanguage(const std::string& path);
    // The Language menu's submenu.
    HMENU LanguageMenu() const { return menu_->SubmenuOf("Language1"); }

protected:
    bool OnCreate() override;
    void OnSize(int width, int height) override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnClose() override;
    void OnDestroy() override;
    void OnInitMenuPopup(HMENU menu) override;
    void OnDpiChanged(UINT dpi, const RECT& suggested) override;
    bool OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
    THelpWindow HelpWindow() const override { return THelpWindow::Main; }
    std::vector<std::string> ListLines() const override;
    void CloseForm() override;

private:
    static TMenu BuildMainMenu(const std::string& webSite);
    static TMenu BuildPopupMenu();
    void FormHide();
    void AlignLabels();
    void ArrangeButtons();
    void Language1Click();
    void LanguageItemClick(size_t index);
    bool IsLanguageItem(int id) const;
    void LoadColumnWidths();
    void SaveColumnWidths() const;

    TBackupForm* backup_ = nullptr;
    // The files the Language menu's items were built from, in item order.
    std::vector<std::string> languageItemFiles_;
    int labelsWidth_ = 0;  // the widest of the top panel's labels
    int infoWidth_ = 0;    // the counters' panel
    int countersLeft_ = 0; // the counters' numbers, from the panel's left
    int separatorX_ = 0;
};

} // namespace tq::gui
