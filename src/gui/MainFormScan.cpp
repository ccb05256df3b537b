// TMainForm: a scan from the Start button to the summary: the scanners' rows into the
// list, the counters, the end of the scan (or of a stalled one), and the sorting.

#include <array>
#include <cstdint>
#include <string>

#include "app/CleanerLanguage.h"
#include "app/IgnoreList.h"
#include "files/IniFile.h"
#include "files/TextFunctions.h"
#include "gui/MainForm.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/WindowServices.h"
#include "platform/System.h"
#include "scan/Evidence.h"

namespace tq::gui {

void TMainForm::StartBtnClick() {
    if (state_ != TState::ModeChoice) return;
    SafeFocus(list_);
    for (const TWindow& counter : ui_.ScanEdits())
        counter.SetText("0");
    resultList_.Model().ClearAll();
    // A drive without media fails quietly instead of asking the user, while the scan runs.
    platform::SetCriticalErrorDialogs(false);
    if (!relocation_) FillRelocationFolders();

    TScanRequest request;
    const bool deep = ui_.OptDeepMode.Send(BM_GETCHECK) == BST_CHECKED;
    request.Sections = SectionsOfMode(deep);
    // Read anew at every Start, so that edits take effect at the next scan. The scanners
    // copy the list.
    const std::vector<std::string> ignoreList = LoadIgnoreList(ctx_.Env.DataDir);
    request.Options.IgnoreList = &ignoreList;
    request.Language = MakeCleanerLanguage(ctx_.Language);

    for (uint64_t& count : lastCounts_)
        count = UINT64_MAX;
    antiFreeze_->SetEnabled(true);
    // Shown before the scanners start: a scan that cannot start any ends at once.
    SetState(TState::Scanning);
    scan_.Start(request);
}

void TMainForm::ScannerItemFound(const TNewItem& item) {
    try {
        // Key, Entry and Problem are shown; the finding itself, with what Fix acts on,
        // stays with the row.
        resultList_.Model().AddFinding(item);
    } catch (...) {
        // A row that cannot be added is left out; the scan goes on.
    }
}

void TMainForm::ScannerProgress() {
    const TScanTotals totals = scan_.Totals();
    ui_.KeysEdit.SetText(std::to_string(totals.Keys));
    ui_.ValuesEdit.SetText(std::to_string(totals.Values));
}

void TMainForm::ScanFinished(const TScanTotals& totals) {
    antiFreeze_->SetEnabled(false);
    TResultListModel& model = resultList_.Model();
    model.FlushAll();
    platform::SetCriticalErrorDialogs(true);
    ui_.KeysEdit.SetText(std::to_string(totals.Keys));
    ui_.ValuesEdit.SetText(std::to_string(totals.Values));
    const std::string rows = std::to_string(model.ItemCount());
    ui_.NumTotal.SetText(rows);
    ui_.InvalidEdit.SetText(rows);
    SetState(TState::Results);
    ApplySavedSorting();
    // Shown once the scanners' last calls have returned, so none waits on the box.
    scanSummary_ = FormatPlaceholders(ctx_.Language.ScanSummary,
                                      std::to_string(totals.ElapsedMs / 1000), rows);
    ::PostMessageW(Handle(), kScanSummaryMessage, 0, 0);
    SafeFocus(list_);
}

void TMainForm::ShowScanSummary() {
    if (scanSummary_.empty()) return;
    const std::string text = std::move(scanSummary_);
    scanSummary_.clear();
    ShowInfo(Handle(), ctx_.Language.ReportCaption, text);
}

// A scan whose counters have not moved for a whole interval has stalled: it is ended, and
// the scanners still running are stopped, so that nothing of it reaches a later scan.
void TMainForm::AntiFreezeTimer() {
    if (state_ != TState::Scanning) {
        antiFreeze_->SetEnabled(false);
        return;
    }
    // The controller's own numbers: the shown ones lag behind and may be any text.
    const TScanTotals totals = scan_.Totals();
    const uint64_t counts[3] = {totals.Keys, totals.Values, totals.Rows};
    if (counts[0] == lastCounts_[0] && counts[1] == lastCounts_[1] && counts[2] == lastCounts_[2]) {
        scan_.End();
        return;
    }
    for (int i = 0; i < 3; ++i)
        lastCounts_[i] = counts[i];
}

// ---- the list's counts and the focused row ----------------------------------------------

void TMainForm::ListViewSelectionNumberChanges(int32_t selected, int32_t) {
    const std::string rows = std::to_string(resultList_.Model().ItemCount());
    ui_.NumMarked.SetText(std::to_string(selected));
    ui_.NumTotal.SetText(rows);
    ui_.InvalidEdit.SetText(rows);
    if (Visible()) UpdateFixButton();
    ShowFocusedItem();
}

// The focused row, else the first highlighted one, else -1: asked of the list, which knows
// them without a walk over the rows.
int TMainForm::FocusedItemIndex() const {
    const int focused = list_.FocusedRow();
    if (focused >= 0) return focused;
    return static_cast<int>(list_.Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TMainForm::ShowFocusedItem() {
    try {
        const int row = FocusedItemIndex();
        const TResultListModel& model = resultList_.Model();
        const bool shown = row >= 0 && static_cast<size_t>(row) < model.ItemCount();
        const std::array<TWindow, 4> edits = ui_.TopEdits();
        for (int column = 0; column < 4; ++column) {
            const TWindow& edit = edits[static_cast<size_t>(column)];
            std::string text;
            if (shown && column < 3) text = model.CellText(static_cast<size_t>(row), column);
            // The evidence on one line: its findings apart by "; ".
            if (shown && column == 3)
                if (const TNewItem* finding = model.Finding(static_cast<size_t>(row)))
                    text = EvidenceLine(finding->Evidence);
            if (edit.Text() != text) edit.SetText(text);
        }
    } catch (...) {
        // The top panel is only a view of the row; the window goes on.
    }
}

// ---- sorting -----------------------------------------------------------------------------

// The sort the user chose last (Settings.dat, section Sorting), after every scan.
void TMainForm::ApplySavedSorting() {
    const auto [column, direction] = SavedSorting();
    resultList_.ApplySorting(column, direction);
}

void TMainForm::ShowSavedSorting() const {
    const auto [column, direction] = SavedSorting();
    list_.SetSortArrow(column, direction);
}

// Settings.dat may be edited by hand: a column the list does not have is no choice.
std::pair<int, int32_t> TMainForm::SavedSorting() const {
    const int column = ReadIniInteger(ctx_.Env.SettingsFile, "Sorting", "Column", 0);
    const int direction = ReadIniInteger(ctx_.Env.SettingsFile, "Sorting", "Direction", 1);
    const int columns = list_.VisibleColumnCount();
    return {column >= 0 && column < columns ? column : 0, direction == -1 ? -1 : 1};
}

void TMainForm::SaveSorting(int column, int32_t direction) const {
    WriteIniString(ctx_.Env.SettingsFile, "Sorting", "Column", std::to_string(column));
    WriteIniString(ctx_.Env.SettingsFile, "Sorting", "Direction", std::to_string(direction));
}

} // namespace tq::gui
