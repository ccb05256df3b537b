#pragma once
// TBackupForm: the backup manager window. Created hidden at start-up, shown from the main
// window's Backups button and hidden again when closed. This frame holds its menus, popup
// menu, list columns and buttons; the list's contents and the Restore, Remove and View
// actions come with the backup catalogue.

#include "gui/Form.h"

namespace tq::gui {

class TBackupForm : public TForm {
public:
    enum : int {
        IdRestore1 = IdFirstFormCommand,
        IdRemove1,
        IdView1,
        IdRestoreBtn = 3101,
        IdRemoveBtn,
        IdCloseBtn,
        IdListView = 3201,
    };

    explicit TBackupForm(TGuiContext& context);

    bool Create();
    // Restores the placement and shows the window.
    void FormShow();
    // Saves the placement and hides the window.
    void FormHide();

protected:
    bool OnCreate() override;
    void OnSize(int width, int height) override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnClose() override;
    bool OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
    THelpWindow HelpWindow() const override { return THelpWindow::Backup; }
    // Description, date and folder of each backup.
    std::vector<std::string> ListLines() const override;
    void CloseForm() override { FormHide(); }

private:
    static TMenu BuildMainMenu(const std::string& webSite);
    static TMenu BuildPopupMenu();
};

} // namespace tq::gui
