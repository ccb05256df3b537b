// TMainForm: the menu bar, the list's popup menu and the commands they and the buttons give.

#include "gui/MainForm.h"

#include "gui/BackupForm.h"
#include "gui/wnd/WindowServices.h"

namespace tq::gui {

TMenu TMainForm::BuildMainMenu(const std::string& webSite) {
    TMenu menu = TMenu::Bar();
    AddFileAndSelectMenus(menu, true);
    // Filled each time it opens (Language1Click).
    menu.AddSubmenu("Language1", "Language");
    AddHelpMenu(menu, webSite);
    return menu;
}

TMenu TMainForm::BuildPopupMenu() {
    TMenu popup = TMenu::Popup();
    popup.AddItem("Select2", IdSelect2, "Select");
    popup.AddItem("Fix1", IdFix1, "Fix", Plain(VK_DELETE));
    popup.AddItem("RegEdit1", IdRegEdit1, "RegEdit", Ctrl('R'));
    popup.AddSeparator();
    popup.AddItem("Selectall1", IdAll, "Select all", Ctrl('A'));
    popup.AddItem("Selectnone1", IdNone, "Select none", Ctrl('N'));
    popup.AddItem("Selectinverse1", IdInverse, "Select inverse", Ctrl('I'));
    popup.AddSeparator();
    popup.AddItem("Newscan1", IdNewscan1, "New scan...", Ctrl('D'));
    popup.AddItem("Backups1", IdBackups1, "Backups...", Ctrl('B'));
    return popup;
}

bool TMainForm::OnCommand(int id, int code, HWND control) {
    if (IsLanguageItem(id)) {
        LanguageItemClick(static_cast<size_t>(id - IdFirstLanguage));
        return true;
    }
    switch (id) {
    case IdCloseBtn:
        SafeFocus(list_);
        CloseForm();
        return true;
    case IdBackupsBtn:
    case IdBackups1:
        SafeFocus(list_);
        if (backup_) backup_->FormShow();
        return true;
    default:
        return TForm::OnCommand(id, code, control);
    }
}

void TMainForm::CloseForm() {
    ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

std::vector<std::string> TMainForm::ListLines() const {
    return ResultListLines(list_);
}

} // namespace tq::gui
