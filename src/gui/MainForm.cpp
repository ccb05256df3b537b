#include "gui/MainForm.h"

#include <algorithm>
#include <array>
#include <span>

#include "app/FileCacheBuild.h"
#include "app/FileCacheExpiry.h"
#include "app/LanguageChoice.h"
#include "app/SettingsValues.h"
#include "files/FileExistence.h"
#include "files/FileSystemCache.h"
#include "files/IniFile.h"
#include "gui/BackupForm.h"
#include "gui/MainFormFixThread.h"
#include "gui/UserLocale.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/Dpi.h"
#include "gui/wnd/WindowServices.h"

namespace tq::gui {

namespace {

// Designed sizes, in pixels at 96 DPI.
constexpr int kClientWidth = 831;
constexpr int kClientHeight = 577;
constexpr int kTopPanelHeight = 81;
constexpr int kInfoPanelWidth = 153;
// The bottom bar's buttons by the names their captions go by, spelt once: for the table
// and for taking each button's handle after it is made.
constexpr const char* kNewScanBtn = "NewScanBtn";
constexpr const char* kBackupsBtn = "BackupsBtn";
constexpr const char* kFixBtn = "FixBtn";
constexpr const char* kCloseBtn = "CloseBtn";
constexpr TButtonDesign kButtons[] = {
    {kNewScanBtn, "New Scan...", TMainForm::IdNewScanBtn, 105},
    {kBackupsBtn, "Backups...", TMainForm::IdBackupsBtn, 105},
    {kFixBtn, "Fix", TMainForm::IdFixBtn, 90},
    {kCloseBtn, "Close", TMainForm::IdCloseBtn, 90},
};

constexpr UINT_PTR kAntiFreezeTimer = 0x4D01;

} // namespace

TMainForm::TMainForm(TGuiContext& context)
    : TForm(context, kMainFormName), fileCache_(std::make_shared<TFileSystemCache>()) {
    SetMinimumSize(360, 330);
}

TMainForm::~TMainForm() {
    FormClose();
    // The window goes while this object's members are still there for its last messages.
    Destroy();
}

bool TMainForm::Create() {
    webSite_ = ReadIniString(ctx_.Env.SettingsFile, "WebSite", "Address");
    return CreateForm(kWindowClass, kProductName, kClientWidth, kClientHeight,
                      BuildMainMenu(webSite_), BuildPopupMenu());
}

bool TMainForm::OnCreate() {
    const HWND self = Handle();
    // A row of the top panel: its label, then its read-only edit.
    const auto addTopRow = [&](TWindow& label, const char* labelName, const char* caption,
                               TWindow& edit, const char* editName) {
        label = AddLabel(controls_, labelName, self, caption);
        edit = controls_.Add(editName, self, L"EDIT", "", WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL,
                             0, 0);
    };
    addTopRow(ui_.KeyLbl, "KeyLbl", "Key:", ui_.KeyEdit, "KeyEdit");
    addTopRow(ui_.EntryLbl, "EntryLbl", "Entry:", ui_.EntryEdit, "EntryEdit");
    addTopRow(ui_.ReasonLbl, "ReasonLbl", "Problem:", ui_.ProblemEdit, "ProblemEdit");
    addTopRow(ui_.EvidenceLbl, "EvidenceLbl", "Evidence:", ui_.EvidenceEdit, "EvidenceEdit");
    ui_.MarkedLbl = AddLabel(controls_, "MarkedLbl", self, "Selected:");
    ui_.NumMarked = AddLabel(controls_, "NumMarked", self, "0");
    ui_.TotalLbl = AddLabel(controls_, "TotalLbl", self, "Total items:");
    ui_.NumTotal = AddLabel(controls_, "NumTotal", self, "0");

    const TListColumn columns[] = {{"Key", Px(200)}, {"Entry", Px(100)}, {"Problem", Px(100)}};
    if (!resultList_.Create(self, RECT{0, 0, 100, 100}, IdListView, columns)) return false;
    list_ = resultList_.List();
    // The panels lie over the list: it never paints over them.
    for (HWND hwnd : {resultList_.Handle(), list_.Handle()})
        ::SetWindowLongPtrW(hwnd, GWL_STYLE,
                            ::GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_CLIPSIBLINGS);
    TResultListModel& model = resultList_.Model();
    model.AllowDuplicateLines = false;
    model.HighlightSelected = true;
    model.OnSelectionNumberChanges = [this](int32_t selected, int32_t highlighted) {
        ListViewSelectionNumberChanges(selected, highlighted);
    };
    resultList_.OnSorted = [this](int column, int32_t direction) {
        SaveSorting(column, direction);
    };

    AddButtons(kButtons);
    ui_.NewScanBtn = controls_.Get(kNewScanBtn);
    ui_.BackupsBtn = controls_.Get(kBackupsBtn);
    ui_.FixBtn = controls_.Get(kFixBtn);
    ui_.CloseBtn = controls_.Get(kCloseBtn);
    ui_.FixBtn.Enable(false);
    CreatePanels();
    ::SetWindowPos(resultList_.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    antiFreeze_.emplace(self, kAntiFreezeTimer, kAntiFreezeMs);

    scan_.OnRow = [this](const TNewItem& item) { ScannerItemFound(item); };
    scan_.OnRowChanged = [this](const TNewItem& item) { resultList_.Model().UpdateFinding(item); };
    scan_.OnRowsAbsorbed = [this](const std::vector<uint64_t>& rowIds) {
        resultList_.Model().RemoveFindings(rowIds);
    };
    scan_.OnHeartbeat = [this] { ScannerProgress(); };
    scan_.OnFinished = [this](const TScanTotals& totals) { ScanFinished(totals); };

    ApplyFont();
    AlignLabels();
    LoadFileCacheAtIdle();
    return true;
}

void TMainForm::FormShow() {
    ExpireFileCache(ctx_.Env.DataDir);
    SetState(SafeFileExists(ctx_.Env.FileCacheFile) ? TState::ModeChoice : TState::CachePrompt);
    const std::vector<std::string> locale = UserLanguageNames();
    const TLanguageFileChoice choice = FindLanguageFile(ctx_.Env, locale);
    if (!choice.Found)
        ShowMessageBox(Handle(), "Error, can't find English.lng!", kProductName, MB_OK);
    LoadLanguage(choice.Path);
    // Placed first, so that default column widths follow the list's real width.
    RestoreFormPlacement();
    LoadColumnWidths();
    // The header shows the saved sort from the start, before there are rows to sort (the
    // sort itself follows each scan).
    ShowSavedSorting();
    ArrangeButtons();
    Show();
    SafeFocus(list_);
}

void TMainForm::FormHide() {
    SaveFormPlacement();
    SaveColumnWidths();
}

bool TMainForm::OnClose() {
    // A Fix or a cache build runs to its end: a half-done run would leave the user
    // guessing what was changed and saved.
    if (Busy()) return true;
    FormHide();
    if (backup_ && backup_->Visible()) backup_->FormHide();
    FormClose();
    return false; // the default destroys the window
}

// Everything that calls back into this window ends before the window goes: the scanners
// are stopped and waited for, a cache build is stopped and waited for, idle tasks that have
// not begun are cancelled (a running cache load keeps the cache it fills alive itself).
void TMainForm::FormClose() {
    try {
        scan_.StopAndWait();
        if (fix_) fix_->WaitFor();
        cacheBuilder_.reset();
        cacheLoad_.Cancel();
        relocationTask_.Cancel();
        StopRelocationFolders();
        if (antiFreeze_) antiFreeze_->SetEnabled(false);
        resultList_.Model().ClearAll();
    } catch (...) {
        // The program always closes.
    }
}

void TMainForm::OnDestroy() {
    TForm::OnDestroy();
    ui_ = {};
    if (QuitOnClose) ::PostQuitMessage(0);
}

void TMainForm::CloseForm() {
    ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

// ---- states ----------------------------------------------------------------------------

void TMainForm::SetState(TState state) {
    state_ = state;
    const bool prompt = state == TState::CachePrompt || state == TState::Caching;
    ui_.FileAnalyzerPanel.Show(prompt);
    ui_.OptionsPanel.Show(state == TState::ModeChoice);
    ui_.ScanPanel.Show(state == TState::Scanning);
    ui_.WorkingPanel.Show(state == TState::Fixing);
    ui_.OkBtn.Enable(state == TState::CachePrompt);
    ui_.SkipBtn.Enable(state == TState::CachePrompt);
    ui_.ProgressBar2.Show(state == TState::Caching);
    ui_.NewScanBtn.Show(state == TState::Results || state == TState::Fixing);
    const bool busy = Busy();
    ui_.NewScanBtn.Enable(!busy);
    ui_.CloseBtn.Enable(!busy);
    ::EnableMenuItem(::GetMenu(Handle()), IdExit, MF_BYCOMMAND | (busy ? MF_GRAYED : MF_ENABLED));
    // Told only of a change: the backup window may be disabled for its own reasons too.
    if (backup_ && busy != backupBusy_) backup_->SetBusy(busy);
    backupBusy_ = busy;
    UpdateFixButton();
    ArrangeButtons();
}

void TMainForm::UpdateFixButton() {
    const bool enable = state_ == TState::Results && resultList_.Model().SelectedCount() > 0;
    ui_.FixBtn.Enable(enable);
}

// ---- layout ----------------------------------------------------------------------------

// Until the user sets a width, the columns share the list's width (the key the widest) and
// follow it when the window is resized; widths the user set are kept, with their DPI.
void TMainForm::LoadColumnWidths() {
    columnsFollow_ = !HasSavedColumnWidths(ctx_.Env.SettingsFile, name_);
    const RECT r = list_.ClientRect();
    const std::vector<int> widths =
        ReadColumnWidths(ctx_.Env.SettingsFile, name_, MainFormColumnDefaults(), r.right - r.left,
                         static_cast<int>(UiDpi()));
    for (size_t i = 0; i < widths.size(); ++i)
        list_.SetColumnWidth(static_cast<int>(i), widths[i]);
}

// The client width in the default shares, the last column taking what rounding left. Room
// stays for the vertical scroll bar, which a scan's rows bring: the columns then still fit
// without a horizontal one.
void TMainForm::ShareColumnWidths() const {
    const RECT r = list_.ClientRect();
    const bool scrollBar = (::GetWindowLongPtrW(list_.Handle(), GWL_STYLE) & WS_VSCROLL) != 0;
    const int width = r.right - r.left - (scrollBar ? 0 : ::GetSystemMetrics(SM_CXVSCROLL));
    std::vector<int> widths = DefaultColumnWidths({MainFormColumnDefaults().Shares, 0, 0}, width);
    int used = 0;
    for (size_t i = 0; i + 1 < widths.size(); ++i)
        used += widths[i];
    widths.back() = width - used;
    for (size_t i = 0; i < widths.size(); ++i)
        list_.SetColumnWidth(static_cast<int>(i), std::max(widths[i], Px(20)));
}

void TMainForm::SaveColumnWidths() const {
    if (columnsFollow_) return;
    std::vector<int> widths;
    for (int i = 0; i < list_.VisibleColumnCount(); ++i)
        widths.push_back(list_.ColumnWidth(i));
    WriteColumnWidths(ctx_.Env.SettingsFile, name_, widths, static_cast<int>(UiDpi()));
}

void TMainForm::AlignLabels() {
    const auto widestOf = [](std::span<const TWindow> labels) {
        int widest = 0;
        for (const TWindow& label : labels)
            widest = std::max(widest, TextWidthOf(label, label.Text()));
        return widest;
    };
    labelsWidth_ = widestOf(ui_.TopLabels());
    const int counters = widestOf(std::array{ui_.MarkedLbl, ui_.TotalLbl});
    infoWidth_ = std::max(Px(kInfoPanelWidth) - Px(45), counters) + Px(45);
    countersLeft_ = counters + Px(15);
    scanLabelsWidth_ = widestOf(ui_.ScanLabels());
    const RECT r = ClientRect();
    OnSize(r.right, r.bottom);
}

void TMainForm::OnSize(int width, int height) {
    if (!list_) return;
    const int line = Px(16);
    // Top panel: labels and their read-only edits on the left, the counters on the right.
    const int infoLeft = width - infoWidth_ - Px(2);
    const int editLeft = Px(8) + labelsWidth_ + Px(15);
    const std::array<TWindow, 4> labels = ui_.TopLabels();
    const std::array<TWindow, 4> edits = ui_.TopEdits();
    for (size_t i = 0; i < labels.size(); ++i) {
        const int top = Px(8 + 16 * static_cast<int>(i));
        labels[i].Move(Px(8), top, labelsWidth_ + Px(4), line);
        edits[i].Move(editLeft, top, std::max(0, infoLeft - editLeft - Px(5)), line);
    }
    ui_.MarkedLbl.Move(infoLeft + Px(8), Px(14), countersLeft_, line);
    ui_.NumMarked.Move(infoLeft + Px(8) + countersLeft_, Px(14), Px(60), line);
    ui_.TotalLbl.Move(infoLeft + Px(8), Px(34), countersLeft_, line);
    ui_.NumTotal.Move(infoLeft + Px(8) + countersLeft_, Px(34), Px(60), line);
    separatorX_ = infoLeft;

    const int listTop = Px(kTopPanelHeight) + Px(2);
    resultList_.Move(Px(2), listTop, std::max(0, width - Px(4)),
                     std::max(0, height - listTop - Px(kBottomBarHeight) - Px(2)));
    if (columnsFollow_) ShareColumnWidths();
    LayoutPanels();
    ArrangeButtons();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

bool TMainForm::OnPaint(HDC dc, const PAINTSTRUCT&) {
    UniqueBrush line(::CreateSolidBrush(kFlatFrameColor));
    // The separator before the counters, and the bottom bar.
    RECT separator{separatorX_, Px(4), separatorX_ + 1, Px(kTopPanelHeight) - Px(4)};
    ::FillRect(dc, &separator, line.Get());
    PaintBottomBar(dc, line.Get());
    return true;
}

void TMainForm::OnDpiChanged(UINT dpi, const RECT& suggested) {
    TForm::OnDpiChanged(dpi, suggested);
    AlignLabels();
}

bool TMainForm::OnTimer(UINT_PTR id) {
    if (id != kAntiFreezeTimer) return false;
    AntiFreezeTimer();
    return true;
}

} // namespace tq::gui
