#include "gui/BackupForm.h"

#include "backup/BackupSettings.h"
#include "files/IniFile.h"
#include "gui/wnd/WindowServices.h"

namespace tq::gui {

namespace {

// Designed sizes, in pixels at 96 DPI.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 340;
constexpr int kBottomBarHeight = 30;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;

struct TButtonDesign {
    const char* Name;
    const char* Caption;
    int Id;
};
constexpr TButtonDesign kButtons[] = {
    {"RestoreBtn", "Restore", TBackupForm::IdRestoreBtn},
    {"RemoveBtn", "Remove", TBackupForm::IdRemoveBtn},
    {"CloseBtn", "Close", TBackupForm::IdCloseBtn},
};

} // namespace

TBackupForm::TBackupForm(TGuiContext& context) : TForm(context, kBackupFormName) {
    SetMinimumSize(300, 200);
}

TMenu TBackupForm::BuildMainMenu(const std::string& webSite) {
    TMenu menu = TMenu::Bar();
    AddFileAndSelectMenus(menu, false);
    AddHelpMenu(menu, webSite);
    return menu;
}

TMenu TBackupForm::BuildPopupMenu() {
    TMenu popup = TMenu::Popup();
    popup.AddItem("Restore1", IdRestore1, "Restore");
    popup.AddItem("Remove1", IdRemove1, "Remove", Plain(VK_DELETE));
    popup.AddItem("View1", IdView1, "View", Ctrl('E'));
    return popup;
}

bool TBackupForm::Create() {
    webSite_ = ReadIniString(ctx_.Env.SettingsFile, "WebSite", "Address");
    return CreateForm(L"TavenquistBackupForm", "Backups", kClientWidth, kClientHeight,
                      BuildMainMenu(webSite_), BuildPopupMenu());
}

bool TBackupForm::OnCreate() {
    list_ = TListView(controls_
                          .Add("ListView", Handle(), WC_LISTVIEWW, "", TListView::Style(),
                               WS_EX_CLIENTEDGE, IdListView)
                          .Handle());
    list_.SetExtendedStyle(false);
    list_.AddColumn("Description", Px(400));
    list_.AddColumn("Date", Px(180));
    // The backup folder of each row.
    list_.AddHiddenColumn();
    for (const TButtonDesign& button : kButtons)
        AddFlatButton(controls_, button.Name, Handle(), button.Caption, button.Id);
    Control("RestoreBtn").Enable(false);
    Control("RemoveBtn").Enable(false);
    ApplyFont();
    return true;
}

void TBackupForm::FormShow() {
    RestoreFormPlacement();
    const RECT r = list_.ClientRect();
    const TBackupColumnWidths widths =
        ReadBackupColumnWidths(ctx_.Env.SettingsFile, r.right - r.left);
    list_.SetColumnWidth(0, widths.Description);
    list_.SetColumnWidth(1, widths.Date);
    Show();
    ::SetForegroundWindow(Handle());
    SafeFocus(list_);
}

void TBackupForm::FormHide() {
    if (!Visible()) return;
    WriteBackupColumnWidths(ctx_.Env.SettingsFile, {list_.ColumnWidth(0), list_.ColumnWidth(1)});
    SaveFormPlacement();
    Show(false);
}

bool TBackupForm::OnClose() {
    FormHide();
    return true; // hidden, not destroyed: the window lives as long as the program
}

void TBackupForm::OnSize(int width, int height) {
    if (!list_) return;
    list_.Move(Px(2), Px(2), std::max(0, width - Px(4)),
               std::max(0, height - Px(2) - Px(kBottomBarHeight) - Px(3)));
    int left = width - Px(3) - static_cast<int>(std::size(kButtons)) * (Px(kButtonWidth) - 1);
    const int top = height - Px(kBottomBarHeight) + (Px(kBottomBarHeight) - Px(kButtonHeight)) / 2;
    for (const TButtonDesign& button : kButtons) {
        Control(button.Name).Move(left, top, Px(kButtonWidth), Px(kButtonHeight));
        left += Px(kButtonWidth) - 1;
    }
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

bool TBackupForm::OnPaint(HDC dc, const PAINTSTRUCT&) {
    const RECT r = ClientRect();
    UniqueBrush line(::CreateSolidBrush(kFlatFrameColor));
    RECT bar{0, r.bottom - Px(kBottomBarHeight), r.right, r.bottom - Px(kBottomBarHeight) + 1};
    ::FillRect(dc, &bar, line.Get());
    return true;
}

bool TBackupForm::OnCommand(int id, int code, HWND control) {
    if (id == IdCloseBtn) {
        SafeFocus(list_);
        FormHide();
        return true;
    }
    return TForm::OnCommand(id, code, control);
}

std::vector<std::string> TBackupForm::ListLines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < list_.RowCount(); ++row) {
        const TListRowCells cells = list_.RowCells(row);
        std::string line = cells[0];
        for (size_t k = 1; k < cells.size(); ++k)
            line += " | " + cells[k];
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace tq::gui
