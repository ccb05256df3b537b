#include "gui/MainForm.h"

#include <algorithm>

#include "app/SettingsValues.h"
#include "files/IniFile.h"
#include "app/LanguageChoice.h"
#include "gui/BackupForm.h"
#include "gui/UserLocale.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/Dpi.h"
#include "gui/wnd/WindowServices.h"

namespace tq::gui {

namespace {

// Designed sizes, in pixels at 96 DPI.
constexpr int kClientWidth = 831;
constexpr int kClientHeight = 577;
constexpr int kTopPanelHeight = 65;
constexpr int kBottomBarHeight = 30;
constexpr int kInfoPanelWidth = 153;
constexpr int kButtonHeight = 25;

struct TButtonDesign {
    const char* Name;
    const char* Caption;
    int Id;
    int Width;
};
constexpr TButtonDesign kButtons[] = {
    {"NewScanBtn", "New Scan...", TMainForm::IdNewScanBtn, 105},
    {"BackupsBtn", "Backups...", TMainForm::IdBackupsBtn, 105},
    {"FixBtn", "Fix", TMainForm::IdFixBtn, 90},
    {"CloseBtn", "Close", TMainForm::IdCloseBtn, 90},
};

constexpr const char* kTopLabels[] = {"KeyLbl", "EntryLbl", "ReasonLbl"};
constexpr const char* kTopEdits[] = {"KeyEdit", "EntryEdit", "ProblemEdit"};

} // namespace

TMainForm::TMainForm(TGuiContext& context) : TForm(context, kMainFormName) {
    SetMinimumSize(360, 330);
}

bool TMainForm::Create() {
    webSite_ = ReadIniString(ctx_.Env.SettingsFile, "WebSite", "Address");
    return CreateForm(L"TavenquistMainForm", kProductName, kClientWidth, kClientHeight,
                      BuildMainMenu(webSite_), BuildPopupMenu());
}

bool TMainForm::OnCreate() {
    const HWND self = Handle();
    const char* topCaptions[] = {"Key:", "Entry:", "Problem:"};
    for (int i = 0; i < 3; ++i) {
        AddLabel(controls_, kTopLabels[i], self, topCaptions[i]);
        controls_.Add(kTopEdits[i], self, L"EDIT", "", WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, 0,
                      0);
    }
    AddLabel(controls_, "MarkedLbl", self, "Selected:");
    AddLabel(controls_, "NumMarked", self, "0");
    AddLabel(controls_, "TotalLbl", self, "Total items:");
    AddLabel(controls_, "NumTotal", self, "0");
    list_ = TListView(controls_
                          .Add("ListView", self, WC_LISTVIEWW, "", TListView::Style(),
                               WS_EX_CLIENTEDGE, IdListView)
                          .Handle());
    list_.SetExtendedStyle(true);
    list_.AddColumn("Key", Px(200));
    list_.AddColumn("Entry", Px(100));
    list_.AddColumn("Problem", Px(100));
    // The full key path of each row, which Fix and the saved list use.
    list_.AddHiddenColumn();
    for (const TButtonDesign& button : kButtons)
        AddFlatButton(controls_, button.Name, self, button.Caption, button.Id);
    Control("FixBtn").Enable(false);
    ApplyFont();
    AlignLabels();
    return true;
}

void TMainForm::FormShow() {
    const std::vector<std::string> locale = UserLanguageNames();
    const TLanguageFileChoice choice = FindLanguageFile(ctx_.Env, locale);
    if (!choice.Found)
        ShowMessageBox(Handle(), "Error, can't find English.lng!", kProductName, MB_OK);
    LoadLanguage(choice.Path);
    // Placed first, so that default column widths follow the list's real width.
    RestoreFormPlacement();
    LoadColumnWidths();
    ArrangeButtons();
    Show();
    SafeFocus(list_);
}

void TMainForm::FormHide() {
    SaveFormPlacement();
    SaveColumnWidths();
}

bool TMainForm::OnClose() {
    FormHide();
    if (backup_ && backup_->Visible()) backup_->FormHide();
    return false; // the default destroys the window
}

void TMainForm::OnDestroy() {
    TForm::OnDestroy();
    if (QuitOnClose) ::PostQuitMessage(0);
}

void TMainForm::LoadColumnWidths() {
    const RECT r = list_.ClientRect();
    const std::vector<int> widths =
        ReadColumnWidths(ctx_.Env.SettingsFile, name_, MainFormColumnDefaults(), r.right - r.left);
    for (size_t i = 0; i < widths.size(); ++i)
        list_.SetColumnWidth(static_cast<int>(i), widths[i]);
}

void TMainForm::SaveColumnWidths() const {
    std::vector<int> widths;
    for (int i = 0; i < list_.VisibleColumnCount(); ++i)
        widths.push_back(list_.ColumnWidth(i));
    WriteColumnWidths(ctx_.Env.SettingsFile, name_, widths);
}

void TMainForm::AlignLabels() {
    int widest = 0;
    for (const char* label : kTopLabels)
        widest = std::max(widest, TextWidthOf(Control(label), Control(label).Text()));
    labelsWidth_ = widest;
    int counters = 0;
    for (const char* label : {"MarkedLbl", "TotalLbl"})
        counters = std::max(counters, TextWidthOf(Control(label), Control(label).Text()));
    infoWidth_ = std::max(Px(kInfoPanelWidth) - Px(45), counters) + Px(45);
    countersLeft_ = counters + Px(15);
    const RECT r = ClientRect();
    OnSize(r.right, r.bottom);
}

void TMainForm::OnSize(int width, int height) {
    if (!list_) return;
    const int line = Px(16);
    // Top panel: labels and their read-only edits on the left, the counters on the right.
    const int infoLeft = width - infoWidth_ - Px(2);
    const int editLeft = Px(8) + labelsWidth_ + Px(15);
    for (int i = 0; i < 3; ++i) {
        const int top = Px(8 + 16 * i);
        Control(kTopLabels[i]).Move(Px(8), top, labelsWidth_ + Px(4), line);
        Control(kTopEdits[i]).Move(editLeft, top, std::max(0, infoLeft - editLeft - Px(5)), line);
    }
    Control("MarkedLbl").Move(infoLeft + Px(8), Px(14), countersLeft_, line);
    Control("NumMarked").Move(infoLeft + Px(8) + countersLeft_, Px(14), Px(40), line);
    Control("TotalLbl").Move(infoLeft + Px(8), Px(34), countersLeft_, line);
    Control("NumTotal").Move(infoLeft + Px(8) + countersLeft_, Px(34), Px(40), line);
    separatorX_ = infoLeft;

    const int listTop = Px(kTopPanelHeight) + Px(2);
    list_.Move(Px(2), listTop, std::max(0, width - Px(4)),
               std::max(0, height - listTop - Px(kBottomBarHeight) - Px(2)));
    ArrangeButtons();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

// The visible buttons stand at the bottom right, neighbours overlapping by one pixel.
void TMainForm::ArrangeButtons() {
    const RECT r = ClientRect();
    const auto shown = [this](const TButtonDesign& button) {
        return (::GetWindowLongPtrW(Control(button.Name).Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    };
    int total = 0;
    for (const TButtonDesign& button : kButtons)
        if (shown(button)) total += Px(button.Width) - 1;
    int left = r.right - total - Px(3);
    const int top =
        r.bottom - Px(kBottomBarHeight) + (Px(kBottomBarHeight) - Px(kButtonHeight)) / 2;
    for (const TButtonDesign& button : kButtons) {
        if (shown(button)) {
            Control(button.Name).Move(left, top, Px(button.Width), Px(kButtonHeight));
            left += Px(button.Width) - 1;
        }
    }
}

bool TMainForm::OnPaint(HDC dc, const PAINTSTRUCT&) {
    const RECT r = ClientRect();
    UniqueBrush line(::CreateSolidBrush(kFlatFrameColor));
    // The separator before the counters and the top line of the bottom bar.
    RECT separator{separatorX_, Px(4), separatorX_ + 1, Px(kTopPanelHeight) - Px(4)};
    ::FillRect(dc, &separator, line.Get());
    RECT bar{0, r.bottom - Px(kBottomBarHeight), r.right, r.bottom - Px(kBottomBarHeight) + 1};
    ::FillRect(dc, &bar, line.Get());
    return true;
}

void TMainForm::OnDpiChanged(UINT dpi, const RECT& suggested) {
    TForm::OnDpiChanged(dpi, suggested);
    AlignLabels();
}

} // namespace tq::gui
