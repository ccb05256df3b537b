#include "gui/BackupForm.h"

#include <windowsx.h>

#include "app/SettingsValues.h"
#include "backup/BackupSettings.h"
#include "files/IniFile.h"
#include "gui/UserLocale.h"
#include "gui/wnd/WindowServices.h"
#include "platform/System.h"

namespace tq::gui {

namespace {

// Designed sizes, in pixels at 96 DPI.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 340;
// The bottom bar's buttons by the names their captions go by, spelt once: for the table
// and for taking each button's handle after it is made.
constexpr const char* kViewBtn = "ViewBtn";
constexpr const char* kRestoreBtn = "RestoreBtn";
constexpr const char* kRemoveBtn = "RemoveBtn";
constexpr const char* kCloseBtn = "CloseBtn";
constexpr TButtonDesign kButtons[] = {
    {kViewBtn, "View", TBackupForm::IdViewBtn, 90},
    {kRestoreBtn, "Restore", TBackupForm::IdRestoreBtn, 90},
    {kRemoveBtn, "Remove", TBackupForm::IdRemoveBtn, 90},
    {kCloseBtn, "Close", TBackupForm::IdCloseBtn, 90},
};
// How the backups' Index.dat writes its date.
constexpr std::string_view kBackupDateFormat = "DD.MM.YYYY HH:NN:SS";

} // namespace

TBackupForm::TBackupForm(TGuiContext& context) : TForm(context, kBackupFormName) {
    SetMinimumSize(300, 200);
    sorter_.SetDateFormat(kBackupDateFormat);
    StartProgram = [](std::string_view program, std::string_view arguments) {
        return platform::RunProgram(program, arguments);
    };
}

TBackupForm::~TBackupForm() {
    if (!restorer_) return;
    restorer_->Terminate();
    restorer_->WaitFor();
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
    AddButtons(kButtons);
    ui_.ViewBtn = controls_.Get(kViewBtn);
    ui_.RestoreBtn = controls_.Get(kRestoreBtn);
    ui_.RemoveBtn = controls_.Get(kRemoveBtn);
    ui_.CloseBtn = controls_.Get(kCloseBtn);
    ui_.ViewBtn.Enable(false);
    ui_.RestoreBtn.Enable(false);
    ui_.RemoveBtn.Enable(false);
    ApplyFont();
    return true;
}

void TBackupForm::FormShow() {
    UpdateButtons();
    RefreshBackupList(false);
    RestoreFormPlacement();
    const RECT r = list_.ClientRect();
    const TBackupColumnWidths widths =
        ReadBackupColumnWidths(ctx_.Env.SettingsFile, r.right - r.left);
    const int savedDpi = ReadColumnsDpi(ctx_.Env.SettingsFile, name_);
    const int dpi = static_cast<int>(UiDpi());
    list_.SetColumnWidth(0, ScaleToDpi(widths.Description, savedDpi, dpi));
    list_.SetColumnWidth(1, ScaleToDpi(widths.Date, savedDpi, dpi));
    Show();
    ::SetForegroundWindow(Handle());
    SafeFocus(list_);
    UpdateButtons();
}

void TBackupForm::FormHide() {
    if (!Visible()) return;
    WriteBackupColumnWidths(ctx_.Env.SettingsFile, {list_.ColumnWidth(0), list_.ColumnWidth(1)});
    WriteColumnsDpi(ctx_.Env.SettingsFile, name_, static_cast<int>(UiDpi()));
    SaveFormPlacement();
    Show(false);
}

void TBackupForm::SetBusy(bool busy) {
    busy_ = busy;
    // A Fix that has just ended may have written a backup.
    if (!busy && Visible()) RefreshBackupList(true);
    UpdateButtons();
}

void TBackupForm::OnDestroy() {
    TForm::OnDestroy();
    ui_ = {};
}

bool TBackupForm::OnClose() {
    FormHide();
    return true; // hidden, not destroyed: the window lives as long as the program
}

void TBackupForm::OnSize(int width, int height) {
    if (!list_) return;
    list_.Move(Px(2), Px(2), std::max(0, width - Px(4)),
               std::max(0, height - Px(2) - Px(kBottomBarHeight) - Px(3)));
    ArrangeButtons();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

bool TBackupForm::OnPaint(HDC dc, const PAINTSTRUCT&) {
    UniqueBrush line(::CreateSolidBrush(kFlatFrameColor));
    PaintBottomBar(dc, line.Get());
    return true;
}

// ---- the list ------------------------------------------------------------------------

void TBackupForm::RefreshBackupList(bool keepSelection) {
    const std::vector<std::string> selected =
        keepSelection ? SelectedFolders() : std::vector<std::string>();
    FillBackupList();
    ApplySavedSorting(selected);
}

void TBackupForm::FillBackupList() {
    const std::string& notAvailable = ctx_.Language.NotAvailableText;
    if (!notAvailable.empty()) sorter_.SetNotAvailableText(notAvailable);
    model_.Fill(TBackupCatalog(ctx_.Env.BackupsDir).List(), notAvailable);
}

// The model's rows into the control, in its order, selecting the rows of those folders.
void TBackupForm::ShowRows(const std::vector<std::string>& selectedFolders) {
    list_.Send(WM_SETREDRAW, FALSE);
    list_.Clear();
    for (size_t index = 0; index < model_.ItemCount(); ++index) {
        const TListItemEx& item = model_.Item(index);
        // The model keeps the stored date, which the sorter orders as a date; the user reads
        // it as the locale writes dates.
        const int row =
            list_.AddRow({item.Caption, LocaleDateTimeText(item.SubItems[0]), item.SubItems[1]});
        for (const std::string& folder : selectedFolders)
            if (folder == model_.Backup(index).Folder) list_.SetHighlighted(row, true);
    }
    list_.Send(WM_SETREDRAW, TRUE);
    ::InvalidateRect(list_.Handle(), nullptr, TRUE);
    UpdateButtons();
}

void TBackupForm::ApplySavedSorting(const std::vector<std::string>& selectedFolders) {
    TBackupSorting saved = ReadBackupSorting(ctx_.Env.SettingsFile);
    // Settings.dat may be edited by hand: a column the list does not have is no choice.
    if (saved.Column < 0 || saved.Column >= TBackupListModel::kColumnCount)
        saved.Column = TBackupSorting{}.Column;
    sorter_.SetDirection(saved.Direction);
    sorter_.SortList(model_, saved.Column, false);
    list_.SetSortArrow(saved.Column, sorter_.GetDirection());
    ShowRows(selectedFolders);
}

void TBackupForm::ListViewColumnClick(int column) {
    if (column < 0 || column >= TBackupListModel::kColumnCount) return;
    const std::vector<std::string> selected = SelectedFolders();
    sorter_.SortList(model_, column, true);
    list_.SetSortArrow(column, sorter_.GetDirection());
    ShowRows(selected);
    WriteBackupSorting(ctx_.Env.SettingsFile, {column, sorter_.GetDirection()});
}

std::vector<TBackupInfo> TBackupForm::SelectedBackups() const {
    std::vector<TBackupInfo> backups;
    const int rows = std::min(list_.RowCount(), static_cast<int>(model_.ItemCount()));
    for (int row = 0; row < rows; ++row)
        if (list_.Highlighted(row)) backups.push_back(model_.Backup(static_cast<size_t>(row)));
    return backups;
}

std::vector<std::string> TBackupForm::SelectedFolders() const {
    std::vector<std::string> folders;
    for (const TBackupInfo& backup : SelectedBackups())
        folders.push_back(backup.Folder);
    return folders;
}

// ---- buttons, keys and the popup menu -------------------------------------------------

void TBackupForm::UpdateButtons() {
    if (!list_) return;
    const bool selected = ListView_GetSelectedCount(list_.Handle()) > 0;
    const bool allowed = selected && !busy_ && !restoring_;
    // Viewing changes nothing: it stays open while the registry is being changed.
    ui_.ViewBtn.Enable(selected);
    ui_.RestoreBtn.Enable(allowed);
    ui_.RemoveBtn.Enable(allowed);
    popup_->EnableItem("Restore1", allowed);
    popup_->EnableItem("Remove1", allowed);
}

// Escape closes the window, Delete removes, Enter restores (each only when its button is
// enabled) and Ctrl+E views: wherever the focus is in the window.
bool TBackupForm::ListViewKeyDown(WORD key) {
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    const bool other = ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_MENU) < 0;
    switch (key) {
    case VK_ESCAPE:
        FormHide();
        return true;
    case VK_DELETE:
        ClickIfEnabled(ui_.RemoveBtn);
        return true;
    case VK_RETURN:
        ClickIfEnabled(ui_.RestoreBtn);
        return true;
    case 'E':
        if (!control || other) return false;
        View1Click();
        return true;
    default:
        return false;
    }
}

bool TBackupForm::OnKeyDown(WPARAM key) {
    return ListViewKeyDown(static_cast<WORD>(key));
}

// Restore, Remove and View act on the selected rows: with none, the menu has nothing to
// offer and does not open. Restore and Remove are greyed while the registry is being
// changed.
void TBackupForm::PopupMenuPopup(POINT screenPoint) {
    UpdateButtons();
    if (ListView_GetSelectedCount(list_.Handle()) == 0) return;
    popup_->PopupAt(Handle(), screenPoint);
}

LRESULT TBackupForm::OnMessage(UINT message, WPARAM w, LPARAM l) {
    if (message == WM_ACTIVATE && LOWORD(w) != WA_INACTIVE) UpdateButtons();
    if (message == WM_CONTEXTMENU && list_ && reinterpret_cast<HWND>(w) == list_.Handle()) {
        POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        // From the keyboard: below the focused row, else at the list's corner.
        if (point.x == -1 && point.y == -1) {
            RECT r{};
            r.left = LVIR_BOUNDS;
            const int focused = list_.FocusedRow();
            if (focused < 0 || !list_.Send(LVM_GETITEMRECT, static_cast<WPARAM>(focused),
                                           reinterpret_cast<LPARAM>(&r)))
                r = RECT{};
            point = POINT{r.left, r.bottom};
            ::ClientToScreen(list_.Handle(), &point);
        }
        PopupMenuPopup(point);
        return 0;
    }
    return TForm::OnMessage(message, w, l);
}

bool TBackupForm::OnNotify(NMHDR& header, LRESULT& result) {
    if (!list_ || header.hwndFrom != list_.Handle()) return TForm::OnNotify(header, result);
    switch (header.code) {
    case LVN_ITEMCHANGED:
        if (reinterpret_cast<NMLISTVIEW&>(header).uChanged & LVIF_STATE) UpdateButtons();
        return false;
    case LVN_COLUMNCLICK:
        ListViewColumnClick(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
        return true;
    case LVN_KEYDOWN:
        ListViewKeyDown(reinterpret_cast<NMLVKEYDOWN&>(header).wVKey);
        return true;
    case NM_CLICK:
        UpdateButtons();
        return false;
    default:
        return false;
    }
}

bool TBackupForm::OnCommand(int id, int code, HWND control) {
    switch (id) {
    case IdCloseBtn:
        SafeFocus(list_);
        FormHide();
        return true;
    case IdRestoreBtn:
    case IdRestore1:
        RestoreBtnClick();
        return true;
    case IdRemoveBtn:
    case IdRemove1:
        RemoveBtnClick();
        return true;
    case IdViewBtn:
    case IdView1:
        View1Click();
        return true;
    default:
        return TForm::OnCommand(id, code, control);
    }
}

} // namespace tq::gui
