// TMainForm: the menu bar, the list's popup menu and the commands they and the buttons give.

#include "gui/MainForm.h"

#include "gui/BackupForm.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/WindowServices.h"
#include "platform/System.h"

namespace tq::gui {

TMenu TMainForm::BuildMainMenu(const std::string& webSite) {
    TMenu menu = TMenu::Bar();
    menu.AddSubmenu("File1", "File");
    menu.AddItem("Saveastxt1", IdSaveastxt, "Save list as...", Ctrl('S'));
    menu.AddItem("Exit1", IdExit, "Exit", Ctrl('Q'));
    menu.AddSubmenu("Select1", "Select");
    menu.AddItem("All1", IdAll, "All", Ctrl('A'));
    menu.AddItem("None1", IdNone, "None", Ctrl('N'));
    menu.AddItem("Inverse1", IdInverse, "Inverse", Ctrl('I'));
    menu.AddItem("SelectHighlighted1", IdSelectHighlighted, "Select Highlighted", Ctrl('M'));
    // Filled each time it opens (Language1Click).
    menu.AddSubmenu("Language1", "Language");
    AddHelpMenu(menu, {IdHelpOnThis, IdFaq, IdLicense, IdWebSite}, webSite);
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
    case IdExit:
        ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return true;
    case IdCloseBtn:
        SafeFocus(list_);
        ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return true;
    case IdAll:
        SelectItems(list_, TSelectMode::All);
        return true;
    case IdNone:
        SelectItems(list_, TSelectMode::None);
        return true;
    case IdInverse:
        SelectItems(list_, TSelectMode::Inverse);
        return true;
    case IdSelectHighlighted:
        SelectItems(list_, TSelectMode::Highlighted);
        return true;
    case IdSaveastxt:
        SaveListClick();
        return true;
    case IdHelpOnThis:
    case IdFaq:
    case IdLicense:
        OpenHelpDocument(ctx_.Env, id - IdHelpOnThis + 1, THelpWindow::Main);
        return true;
    case IdWebSite:
        if (!webSite_.empty()) platform::ShellOpen(webSite_);
        return true;
    case IdBackupsBtn:
    case IdBackups1:
        SafeFocus(list_);
        if (backup_) backup_->FormShow();
        return true;
    default:
        return false;
    }
}

void TMainForm::SaveListClick() {
    const auto file = AskTextFileName(Handle(), ctx_.Language.TextFilesFilter, ctx_.Env.ProgramDir);
    if (!file) return;
    std::string error;
    if (!SaveListAsText(list_, *file, error))
        ShowMessageBox(Handle(), error, kProductName, MB_OK | MB_ICONERROR);
}

} // namespace tq::gui
