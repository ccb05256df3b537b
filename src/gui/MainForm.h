#pragma once
// TMainForm: the program's main window. It holds the result list and four panels that lie,
// one at a time, over the middle of the list and lead the user through the work: the
// prompt to build the file cache, the choice of scan mode, the progress of a scan and the
// progress of a Fix. The bottom bar carries New Scan, Backups, Fix and Close; the top panel
// shows the focused row and the numbers of checked and listed rows. Closing it ends the
// program.
//
// Files by concern: MainForm.cpp (creation, layout, states, showing and closing),
// MainFormPanels.cpp (the four panels), MainFormMenus.cpp (menus, commands, keyboard,
// popup menu, registry editor), MainFormLanguage.cpp (language loading and the Language
// menu), MainFormScan.cpp (Start, the scan's rows and end, sorting), MainFormFix.cpp
// (Fix), MainFormCache.cpp (the file cache and the relocation folders).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/IdleExecutor.h"
#include "app/ScanController.h"
#include "backup/FixRunner.h"
#include "gui/Form.h"
#include "gui/SuperListView.h"
#include "gui/wnd/Timer.h"

namespace tq {
class TFileSystemCache;
class TFileCacheBuilder;
struct TFileCacheBuildResult;
} // namespace tq

namespace tq::gui {

class TBackupForm;
class TFixThread;

// The main window's controls, each set where it is created (null before and after the
// window's life). Each is named as its control, whose language caption goes by that name.
struct TMainControls {
    // The top panel: the focused row's cells, and the checked and listed rows' numbers.
    TWindow KeyLbl, EntryLbl, ReasonLbl, EvidenceLbl;
    TWindow KeyEdit, EntryEdit, ProblemEdit, EvidenceEdit;
    TWindow MarkedLbl, NumMarked, TotalLbl, NumTotal;
    // The bottom bar.
    TWindow NewScanBtn, BackupsBtn, FixBtn, CloseBtn;
    // The file cache prompt.
    TWindow FileAnalyzerPanel, FileCacheInfoLbl, ProgressBar2, OkBtn, SkipBtn;
    // The scan mode choice.
    TWindow OptionsPanel, ScanOptLb, RegModeBox, OptNormalMode, OptDeepMode, StartBtn, CancelBtn;
    // A scan's progress.
    TWindow ScanPanel, AnalyzingLbl, KeysLbl, ValuesLbl, InvalidLbl, KeysEdit, ValuesEdit,
        InvalidEdit;
    // A Fix's progress.
    TWindow WorkingPanel, WorkingInfoLbl, ProgressBar;

    // The top panel's rows in the list's column order: their labels and their edits.
    std::array<TWindow, 4> TopLabels() const { return {KeyLbl, EntryLbl, ReasonLbl, EvidenceLbl}; }
    std::array<TWindow, 4> TopEdits() const {
        return {KeyEdit, EntryEdit, ProblemEdit, EvidenceEdit};
    }
    // The scan's counters (keys, values, rows): their labels and their numbers.
    std::array<TWindow, 3> ScanLabels() const { return {KeysLbl, ValuesLbl, InvalidLbl}; }
    std::array<TWindow, 3> ScanEdits() const { return {KeysEdit, ValuesEdit, InvalidEdit}; }
};

class TMainForm : public TForm {
public:
    // Menu and control identifiers.
    enum : int {
        IdSelect2 = IdFirstFormCommand,
        IdFix1,
        IdRegEdit1,
        IdNewscan1,
        IdBackups1,
        IdRestorePoint1,
        IdNewScanBtn = 1201,
        IdBackupsBtn,
        IdFixBtn,
        IdCloseBtn,
        IdOkBtn,
        IdSkipBtn,
        IdStartBtn,
        IdCancelBtn,
        IdOptNormalMode,
        IdOptDeepMode,
        IdListView = 1301,
        IdFirstLanguage = 2000, // the Language menu's items, in menu order
    };

    // What the window is doing; the panel shown over the list tells the user.
    enum class TState { CachePrompt, Caching, ModeChoice, Scanning, Results, Fixing };

    static constexpr const char* kProductName = "Tavenquist";
    static constexpr const wchar_t* kWindowClass = L"TavenquistMainForm";
    // Stalled-scan check interval.
    static constexpr UINT kAntiFreezeMs = 8000;
    // Posted to itself: show the focused row, show a summary once the work's last call has
    // returned.
    static constexpr UINT kShowFocusedMessage = WM_APP + 0x21;
    static constexpr UINT kScanSummaryMessage = WM_APP + 0x22;
    static constexpr UINT kFixSummaryMessage = WM_APP + 0x23;

    explicit TMainForm(TGuiContext& context);
    ~TMainForm() override;

    bool Create();
    // The backup manager window, created after this one; language loads reach it too, and
    // it is kept from starting work of its own while a Fix runs (TForm::SetBusy).
    void SetBackupForm(TBackupForm* backup) { backup_ = backup; }
    // Expires the file cache, chooses the first panel, loads the language, restores the
    // placement and shows the window.
    void FormShow();
    // Ends the message loop when the window is destroyed (the program's main window).
    bool QuitOnClose = false;

    // Loads a language file into both windows and the texts (falls back to English.lng when
    // the file is missing). A file that is not a language file is refused with a message
    // and changes nothing. True when a file was loaded.
    bool LoadLanguage(const std::string& path);
    // The Language menu's submenu.
    HMENU LanguageMenu() const { return menu_->SubmenuOf("Language1"); }

    // The window sees every key pressed in it before the focused control does (Esc, Enter,
    // Delete, Ctrl+R, Ctrl+D, Ctrl+B). For the message loop; true when the key was used.
    bool PreviewKey(const MSG& msg);

    const TMainControls& Controls() const { return ui_; }
    TState State() const { return state_; }
    // Long work (a Fix, a cache build) is running: nothing else may start meanwhile.
    bool Busy() const { return state_ == TState::Caching || state_ == TState::Fixing; }
    TSuperListView& ResultList() { return resultList_; }
    // The columns share the list's width and follow it: the user has set no width.
    bool ColumnsFollowTheList() const { return columnsFollow_; }
    // Makes the popup menu ready for a right click on row (-1: no row).
    void PreparePopup(int row);
    // The popup menu as the last right click showed it.
    HMENU ShownPopup() const { return shownPopup_.Get(); }

    // ---- what reaches outside the program, replaceable ------------------------------
    // Asks for the backup's description; false when the user cancels. Default: input box.
    std::function<bool(std::string& description)> AskDescription;
    // Asked for a restore point before Fix changes anything (unless the Options menu turned
    // it off). Default: Windows' System Restore.
    std::shared_ptr<platform::SystemRestore> SystemRestore;
    // Starts the registry editor. Default: regedit.exe from the Windows folder.
    std::function<void()> StartRegistryEditor;
    // Where Fix looks for moved files besides the file cache; unset: the folders gathered
    // at the first Start (Desktop, the Windows folder and Documents, with their subfolders).
    std::optional<std::vector<std::string>> RelocationFoldersOverride;

protected:
    bool OnCreate() override;
    void OnSize(int width, int height) override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(NMHDR& header, LRESULT& result) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnClose() override;
    void OnDestroy() override;
    void OnInitMenuPopup(HMENU menu) override;
    void OnDpiChanged(UINT dpi, const RECT& suggested) override;
    bool OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
    LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
    THelpWindow HelpWindow() const override { return THelpWindow::Main; }
    std::vector<std::string> ListLines() const override;
    std::string ListTitle() const override { return ctx_.Language.ResultsListTitle; }
    void CloseForm() override;
    // The result list's model changes every row at once (the view repaints once).
    void SelectRows(TSelectMode mode) override;

private:
    static TMenu BuildMainMenu(const std::string& webSite);
    static TMenu BuildPopupMenu();

    // ---- MainForm.cpp ----
    void FormHide();
    void FormClose();
    void AlignLabels();
    void SetState(TState state);
    void UpdateFixButton();
    void LoadColumnWidths();
    void ShareColumnWidths() const;
    void SaveColumnWidths() const;
    // ---- MainFormPanels.cpp ----
    void CreatePanels();
    void LayoutPanels();
    // ---- MainFormLanguage.cpp ----
    void Language1Click();
    void LanguageItemClick(size_t index);
    bool IsLanguageItem(int id) const;
    // ---- MainFormMenus.cpp ----
    bool FormKeyDown(WPARAM key, bool control, bool shift, bool alt);
    void NewScanBtnClick();
    void CancelBtnClick();
    void BackupsBtnClick();
    void ShowPopupMenu();
    void Select2Click();
    void RegEdit1Click();
    void RestorePoint1Click();
    // Checks the Options menu's item as Settings.dat says now.
    void ShowRestorePointSetting();
    // ---- MainFormScan.cpp ----
    void StartBtnClick();
    void ScannerItemFound(const TNewItem& item);
    void ScannerProgress();
    void ScanFinished(const TScanTotals& totals);
    void ShowScanSummary();
    void AntiFreezeTimer();
    void ListViewSelectionNumberChanges(int32_t selected, int32_t highlighted);
    int FocusedItemIndex() const;
    void ShowFocusedItem();
    void ApplySavedSorting();
    void ShowSavedSorting() const;
    std::pair<int, int32_t> SavedSorting() const; // column, direction
    void SaveSorting(int column, int32_t direction) const;
    // ---- MainFormFix.cpp ----
    void FixBtnClick();
    void FixFinished(const std::vector<TFixRow>& rows, const TFixSummary& summary);
    bool ConfirmRightsFor(std::vector<TFixRow>& rows);
    void ShowFixSummary();
    void ShowFixProgress(size_t done, size_t total);
    // ---- MainFormCache.cpp ----
    void OkBtnClick();
    void SkipBtnClick();
    void CacheBuildFinished(const TFileCacheBuildResult& result);
    void LoadFileCacheAtIdle();
    void FillRelocationFolders();
    void SetRelocationForFix(TFixOptions& options) const;
    // Ends a reading of the folders that has begun (at its next folder).
    void StopRelocationFolders();

    TMainControls ui_;
    TBackupForm* backup_ = nullptr;
    bool backupBusy_ = false;
    TSuperListView resultList_;
    TState state_ = TState::ModeChoice;
    // The files the Language menu's items were built from, in item order.
    std::vector<std::string> languageItemFiles_;
    int labelsWidth_ = 0;  // the widest of the top panel's labels
    int infoWidth_ = 0;    // the counters' panel
    int countersLeft_ = 0; // the counters' numbers, from the panel's left
    int separatorX_ = 0;
    int scanLabelsWidth_ = 0;   // the widest of the scan panel's labels
    bool columnsFollow_ = true; // the columns share the list's width: no width set by the user

    // The scan.
    TScanController scan_;
    std::optional<TWindowTimer> antiFreeze_;
    uint64_t lastCounts_[3] = {UINT64_MAX, UINT64_MAX, UINT64_MAX}; // keys, values, rows
    bool savedSortPending_ = false;
    // The popup's row and what Select2 does to it.
    int popupRow_ = -1;
    bool popupChecks_ = true;
    UniqueMenu shownPopup_;

    std::string scanSummary_;

    // Fix: its thread, the list's rows it works on (in its order), its summary.
    std::unique_ptr<TFixThread> fix_;
    std::vector<const TListItemEx*> fixItems_;
    std::string fixSummary_;
    std::string workingText_; // the Fix panel's text without its progress line

    // The file cache: loaded at idle time, rebuilt on the cache prompt's OK, searched by
    // Fix. Shared with the idle load, which may outlive the window.
    std::shared_ptr<TFileSystemCache> fileCache_;
    std::unique_ptr<TFileCacheBuilder> cacheBuilder_;
    TIdleTask cacheLoad_;
    // Folders Fix searches for moved files, gathered once in the background.
    struct TRelocationFolders;
    std::shared_ptr<TRelocationFolders> relocation_;
    TIdleTask relocationTask_;
};

} // namespace tq::gui
