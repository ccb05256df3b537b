#include "gui/MainForm.h"

#include <algorithm>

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
constexpr int kTopPanelHeight = 65;
constexpr int kInfoPanelWidth = 153;
constexpr TButtonDesign kButtons[] = {
    {"NewScanBtn", "New Scan...", TMainForm::IdNewScanBtn, 105},
    {"BackupsBtn", "Backups...", TMainForm::IdBackupsBtn, 105},
    {"FixBtn", "Fix", TMainForm::IdFixBtn, 90},
    {"CloseBtn", "Close", TMainForm::IdCloseBtn, 90},
};

constexpr const char* kTopLabels[] = {"KeyLbl", "EntryLbl", "ReasonLbl"};
constexpr const char* kTopEdits[] = {"KeyEdit", "EntryEdit", "ProblemEdit"};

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
    Control("FixBtn").Enable(false);
    CreatePanels();
    ::SetWindowPos(resultList_.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    antiFreeze_.emplace(self, kAntiFreezeTimer, kAntiFreezeMs);

    scan_.OnRow = [this](const TNewItem& item) { ScannerItemFound(item); };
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
        if (antiFreeze_) antiFreeze_->SetEnabled(false);
        resultList_.Model().ClearAll();
    } catch (...) {
        // The program always closes.
    }
}

void TMainForm::OnDestroy() {
    TForm::OnDestroy();
    if (QuitOnClose) ::PostQuitMessage(0);
}

void TMainForm::CloseForm() {
    ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

// ---- states ----------------------------------------------------------------------------

void TMainForm::SetState(TState state) {
    state_ = state;
    const bool prompt = state == TState::CachePrompt || state == TState::Caching;
    Control("FileAnalyzerPanel").Show(prompt);
    Control("OptionsPanel").Show(state == TState::ModeChoice);
    Control("ScanPanel").Show(state == TState::Scanning);
    Control("WorkingPanel").Show(state == TState::Fixing);
    Control("OkBtn").Enable(state == TState::CachePrompt);
    Control("SkipBtn").Enable(state == TState::CachePrompt);
    Control("ProgressBar2").Show(state == TState::Caching);
    Control("NewScanBtn").Show(state == TState::Results || state == TState::Fixing);
    const bool busy = Busy();
    Control("NewScanBtn").Enable(!busy);
    Control("CloseBtn").Enable(!busy);
    ::EnableMenuItem(::GetMenu(Handle()), IdExit, MF_BYCOMMAND | (busy ? MF_GRAYED : MF_ENABLED));
    // Told only of a change: the backup window may be disabled for its own reasons too.
    if (backup_ && busy != backupBusy_) backup_->SetBusy(busy);
    backupBusy_ = busy;
    UpdateFixButton();
    ArrangeButtons();
}

void TMainForm::UpdateFixButton() {
    const bool enable = state_ == TState::Results && resultList_.Model().SelectedCount() > 0;
    Control("FixBtn").Enable(enable);
}

// ---- layout ----------------------------------------------------------------------------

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
    int scanLabels = 0;
    for (const char* label : {"KeysLbl", "ValuesLbl", "InvalidLbl"})
        scanLabels = std::max(scanLabels, TextWidthOf(Control(label), Control(label).Text()));
    scanLabelsWidth_ = scanLabels;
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
    Control("NumMarked").Move(infoLeft + Px(8) + countersLeft_, Px(14), Px(60), line);
    Control("TotalLbl").Move(infoLeft + Px(8), Px(34), countersLeft_, line);
    Control("NumTotal").Move(infoLeft + Px(8) + countersLeft_, Px(34), Px(60), line);
    separatorX_ = infoLeft;

    const int listTop = Px(kTopPanelHeight) + Px(2);
    resultList_.Move(Px(2), listTop, std::max(0, width - Px(4)),
                     std::max(0, height - listTop - Px(kBottomBarHeight) - Px(2)));
    LayoutPanels();
    ArrangeButtons();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TMainForm::ArrangeButtons() {
    TForm::ArrangeButtons(kButtons);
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
