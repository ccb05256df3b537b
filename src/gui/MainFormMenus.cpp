// TMainForm: the menu bar, the list's popup menu, the commands they and the buttons give,
// the window's keyboard and the jump to the registry editor.

#include "app/RegeditLastKey.h"
#include "app/RestorePointSetting.h"
#include "gui/BackupForm.h"
#include "gui/MainForm.h"
#include "gui/wnd/WindowServices.h"
#include "platform/System.h"
#include "platform/Utf.h"
#include "registry/FastRegistry.h"

namespace tq::gui {

namespace {

constexpr const char* kRegeditKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";

bool KeyHeld(int key) {
    return ::GetKeyState(key) < 0;
}

} // namespace

TMenu TMainForm::BuildMainMenu(const std::string& webSite) {
    TMenu menu = TMenu::Bar();
    AddFileAndSelectMenus(menu, true);
    menu.AddSubmenu("Options1", "Options");
    menu.AddItem("RestorePoint1", IdRestorePoint1, "System Restore point before Fix");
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
        BackupsBtnClick();
        return true;
    case IdNewScanBtn:
    case IdNewscan1:
        NewScanBtnClick();
        return true;
    case IdFixBtn:
    case IdFix1:
        FixBtnClick();
        return true;
    case IdStartBtn:
        StartBtnClick();
        return true;
    case IdCancelBtn:
        CancelBtnClick();
        return true;
    case IdOkBtn:
        OkBtnClick();
        return true;
    case IdSkipBtn:
        SkipBtnClick();
        return true;
    case IdSelect2:
        Select2Click();
        return true;
    case IdRegEdit1:
        RegEdit1Click();
        return true;
    case IdRestorePoint1:
        RestorePoint1Click();
        return true;
    case IdOptNormalMode:
    case IdOptDeepMode:
        return true;
    case IdExit:
        if (Busy()) return true;
        break;
    case IdAll:
    case IdNone:
    case IdInverse:
    case IdSelectHighlighted:
        // A Fix works on the rows checked when it began.
        if (state_ == TState::Fixing) return true;
        break;
    default:
        break;
    }
    return TForm::OnCommand(id, code, control);
}

// Switches only whether this program asks for a restore point, never System Restore itself.
void TMainForm::RestorePoint1Click() {
    SetRestorePointWanted(ctx_.Env.SettingsFile, !RestorePointWanted(ctx_.Env.SettingsFile));
    ShowRestorePointSetting();
}

void TMainForm::ShowRestorePointSetting() {
    const bool wanted = RestorePointWanted(ctx_.Env.SettingsFile);
    ::CheckMenuItem(menu_->SubmenuOf("Options1"), IdRestorePoint1,
                    MF_BYCOMMAND | (wanted ? MF_CHECKED : MF_UNCHECKED));
}

std::vector<std::string> TMainForm::ListLines() const {
    return resultList_.Model().ListLines();
}

void TMainForm::SelectRows(TSelectMode mode) {
    resultList_.Model().Select(mode);
    if (mode == TSelectMode::None) {
        const int focused = list_.FocusedRow();
        if (focused >= 0) list_.SetFocusMark(focused, false);
    }
    SafeFocus(list_);
}

// ---- buttons ---------------------------------------------------------------------------

// Only from the results: during a scan, a cache build or a Fix the mode choice would lie
// over work that is still running.
void TMainForm::NewScanBtnClick() {
    if (state_ != TState::Results) return;
    SafeFocus(list_);
    SetState(TState::ModeChoice);
}

void TMainForm::CancelBtnClick() {
    if (state_ != TState::ModeChoice) return;
    SetState(TState::Results);
    SafeFocus(list_);
}

void TMainForm::BackupsBtnClick() {
    SafeFocus(list_);
    if (backup_) backup_->FormShow();
}

// ---- keyboard ----------------------------------------------------------------------------

bool TMainForm::PreviewKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !Handle()) return false;
    if (msg.hwnd != Handle() && !::IsChild(Handle(), msg.hwnd)) return false;
    return FormKeyDown(msg.wParam, KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT), KeyHeld(VK_MENU));
}

LRESULT TMainForm::OnMessage(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_KEYDOWN:
        if (FormKeyDown(w, KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT), KeyHeld(VK_MENU))) return 0;
        break;
    case WM_SETCURSOR:
        // The hourglass over the whole window while the cache is built.
        if (state_ == TState::Caching) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case kShowFocusedMessage:
        ShowFocusedItem();
        return 0;
    case kScanSummaryMessage:
        ShowScanSummary();
        return 0;
    case kFixSummaryMessage:
        ShowFixSummary();
        return 0;
    default:
        break;
    }
    return TForm::OnMessage(message, w, l);
}

bool TMainForm::FormKeyDown(WPARAM key, bool control, bool shift, bool alt) {
    const bool prompt = ui_.FileAnalyzerPanel.Visible();
    const bool options = ui_.OptionsPanel.Visible();
    const bool plain = !control && !shift && !alt;
    const bool ctrlAlone = control && !shift && !alt;
    switch (key) {
    case VK_ESCAPE:
        if (!plain) return false;
        if (prompt)
            ClickIfEnabled(ui_.SkipBtn);
        else if (options)
            ClickIfEnabled(ui_.CancelBtn);
        else
            CloseForm();
        return true;
    case VK_RETURN:
        if (!plain || (!prompt && !options)) return false;
        ClickIfEnabled(options ? ui_.StartBtn : ui_.OkBtn);
        return true;
    case VK_DELETE:
        if (!plain || KeyHeld(VK_LBUTTON) || KeyHeld(VK_RBUTTON) || KeyHeld(VK_MBUTTON))
            return false;
        ClickIfEnabled(ui_.FixBtn);
        return true;
    case 'R':
        if (!ctrlAlone) return false;
        RegEdit1Click();
        return true;
    case 'D':
        if (!ctrlAlone) return false;
        if (ui_.NewScanBtn.Visible() && ui_.NewScanBtn.Enabled()) NewScanBtnClick();
        return true;
    case 'B':
        if (!ctrlAlone) return false;
        BackupsBtnClick();
        return true;
    default:
        return false;
    }
}

// ---- the list's notifications ------------------------------------------------------------

bool TMainForm::OnNotify(NMHDR& header, LRESULT& result) {
    // A divider dragged or double-clicked: from now on the widths are the user's.
    if (list_ && header.hwndFrom == reinterpret_cast<HWND>(list_.Send(LVM_GETHEADER)) &&
        (header.code == HDN_ENDTRACKW || header.code == HDN_ENDTRACKA ||
         header.code == HDN_DIVIDERDBLCLICKW || header.code == HDN_DIVIDERDBLCLICKA) &&
        reinterpret_cast<NMHEADERW&>(header).iItem < list_.VisibleColumnCount())
        columnsFollow_ = false;
    if (header.idFrom == static_cast<UINT_PTR>(IdListView) && list_ &&
        header.hwndFrom == list_.Handle()) {
        switch (header.code) {
        case NM_RCLICK:
            ShowPopupMenu();
            return true;
        case NM_DBLCLK:
            RegEdit1Click();
            return true;
        case NM_CLICK:
            ShowFocusedItem();
            return false;
        case LVN_KEYDOWN:
            // Arrow keys move the focus; the top panel follows once the list has moved it.
            ::PostMessageW(Handle(), kShowFocusedMessage, 0, 0);
            return false;
        default:
            break;
        }
    }
    return TForm::OnNotify(header, result);
}

// ---- the popup menu ----------------------------------------------------------------------

// Builds what the popup shows for a right click on row (-1: none): the row's own items
// only with a row, Fix only while Fix can run, New scan only where the button shows.
void TMainForm::PreparePopup(int row) {
    popupRow_ = row;
    const bool hasRow = row >= 0 && static_cast<size_t>(row) < resultList_.Model().ItemCount();
    if (hasRow) {
        popupChecks_ = !resultList_.Model().Checked(static_cast<size_t>(row));
        popup_->SetCaption("Select2", popupChecks_ ? ctx_.Language.SelectItemCaption
                                                   : ctx_.Language.UnselectItemCaption);
    } else {
        popupRow_ = -1;
    }
    struct TItem {
        const char* Name;
        bool Shown;
    };
    const TItem items[] = {
        {"Select2", hasRow},
        {"Fix1", hasRow && ui_.FixBtn.Enabled()},
        {"RegEdit1", true},
        {"-", true},
        {"Selectall1", hasRow},
        {"Selectnone1", hasRow},
        {"Selectinverse1", hasRow},
        {"-", hasRow},
        {"Newscan1", ui_.NewScanBtn.Visible() && ui_.NewScanBtn.Enabled()},
        {"Backups1", ui_.BackupsBtn.Enabled()},
    };
    // The full menu keeps every item (and the captions the language gives them); what this
    // right click shows is a copy of the items that apply.
    shownPopup_.Reset(::CreatePopupMenu());
    HMENU menu = shownPopup_.Get();
    bool lastWasSeparator = true;
    for (const TItem& item : items) {
        if (!item.Shown) continue;
        if (std::string_view(item.Name) == "-") {
            if (!lastWasSeparator) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            lastWasSeparator = true;
            continue;
        }
        const UINT id = popup_->IdOf(item.Name);
        wchar_t text[512] = {};
        ::GetMenuStringW(popup_->Handle(), id, text, 512, MF_BYCOMMAND);
        ::AppendMenuW(menu, MF_STRING, id, text);
        lastWasSeparator = false;
    }
    const int count = ::GetMenuItemCount(menu);
    if (count > 0 && lastWasSeparator) ::RemoveMenu(menu, count - 1, MF_BYPOSITION);
}

void TMainForm::ShowPopupMenu() {
    PreparePopup(FocusedItemIndex());
    POINT point{};
    ::GetCursorPos(&point);
    ::TrackPopupMenu(shownPopup_.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, point.x,
                     point.y, 0, Handle(), nullptr);
}

void TMainForm::Select2Click() {
    if (popupRow_ < 0 || static_cast<size_t>(popupRow_) >= resultList_.Model().ItemCount()) return;
    resultList_.Model().SetChecked(static_cast<size_t>(popupRow_), popupChecks_);
    resultList_.Model().UpdateCounts(false);
}

// ---- the registry editor -----------------------------------------------------------------

// Opens the registry editor at the focused row's key: the editor opens where its LastKey
// setting points, in the form the installed editor reads.
void TMainForm::RegEdit1Click() {
    const int row = FocusedItemIndex();
    if (row >= 0) {
        const TNewItem* finding = resultList_.Model().Finding(static_cast<size_t>(row));
        if (finding && !finding->Key.empty()) {
            const std::string& key = finding->Key;
            TFastRegistry registry;
            registry.SetRootKey(kHKeyCurrentUser);
            // The editor makes its key at its first close; before that, the jump makes it.
            if (registry.OpenKey(kRegeditKey, true))
                registry.WriteString("LastKey", RegeditLastKey(key, InstalledRegeditKind()));
        }
    }
    if (StartRegistryEditor)
        StartRegistryEditor();
    else
        RunProgram("regedit.exe");
}

} // namespace tq::gui
