// TMainForm: Fix from the window. The checked rows, in the order they were checked, go to
// RunFix (the same Fix the console runs) on a worker thread while the working panel shows
// the progress; nothing else can start meanwhile. Afterwards the rows that were repaired,
// removed or already gone leave the list, the rows that were left stay checked, and the
// summary says how many of each and why.

#include <string>

#include "app/FixReconcile.h"
#include "app/RestorePointSetting.h"
#include "files/TextFunctions.h"
#include "gui/BackupForm.h"
#include "gui/MainForm.h"
#include "gui/wnd/VersionResource.h"
#include "gui/MainFormFixThread.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/InputBox.h"
#include "gui/wnd/WindowServices.h"
#include "platform/System.h"
#include "platform/SystemRestore.h"

namespace tq::gui {

namespace {

bool UnderProtectedRoot(const TFixRow& row) {
    const std::string& key = row.Exact ? row.ExactKey : row.Key;
    for (std::string_view root : {"HKEY_LOCAL_MACHINE\\", "HKEY_CLASSES_ROOT\\"})
        if (key.size() >= root.size() &&
            TextEquals(std::string_view(key).substr(0, root.size()), root))
            return true;
    return false;
}

bool LeavesTheList(TFixOutcome outcome) {
    return outcome == TFixOutcome::Repaired || outcome == TFixOutcome::Removed ||
           outcome == TFixOutcome::Gone || outcome == TFixOutcome::Together;
}

// Shown after a Fix that could not change every row.
constexpr size_t kReasonsShown = 5;

} // namespace

void TMainForm::FixBtnClick() {
    SafeFocus(list_);
    TResultListModel& model = resultList_.Model();
    if (state_ != TState::Results || model.SelectedCount() <= 0) return;
    if (backup_ && backup_->Restoring()) {
        // A restore and a Fix both change the registry: one after the other.
        ShowMessageBox(Handle(),
                       "A backup is being restored. Fix can start when the restore has ended.",
                       Text(), MB_OK | MB_ICONINFORMATION);
        return;
    }

    std::vector<TFixRow> rows;
    fixItems_.clear();
    model.ResetCheckedIterator();
    while (const TListItemEx* item = model.NextCheckedItem()) {
        // A result row always carries its finding; one without it names nothing to fix.
        if (!item->Finding) continue;
        rows.push_back(FixRowOf(*item->Finding));
        fixItems_.push_back(item);
    }
    if (rows.empty() || !ConfirmRightsFor(rows)) return;

    std::string description;
    const bool confirmed = AskDescription ? AskDescription(description) : [&] {
        TInputBox box;
        box.Caption = Text();
        box.Prompt = ctx_.Language.BackupDescriptionPrompt;
        if (!box.Execute(Handle())) return false;
        description = box.Text;
        return true;
    }();
    if (!confirmed) return;

    TFixOptions options;
    options.BackupsDir = ctx_.Env.BackupsDir;
    options.Description = description;
    options.KeyEntryText = ctx_.Language.KeyEntryText;
    options.ProgramVersion = ProgramVersion();
    options.FileCache = fileCache_.get();
    SetRelocationForFix(options);
    if (RestorePointWanted(ctx_.Env.SettingsFile))
        options.RestorePoints =
            SystemRestore ? SystemRestore : platform::SystemRestoreOfThisSystem();
    else
        options.RestorePointOff = true;

    const TWindow progress = ui_.ProgressBar;
    progress.Send(PBM_SETRANGE32, 0, static_cast<LPARAM>(rows.size()));
    progress.Send(PBM_SETPOS, 0);
    // The panel says how far the work is, under its text: rows done of rows checked.
    workingText_ = ui_.WorkingInfoLbl.Text();
    ShowFixProgress(0, rows.size());
    LayoutPanels();
    SetState(TState::Fixing);
    // The rows stay as they are until the end: their checks say what Fix took.
    resultList_.Enable(false);
    fix_ = std::make_unique<TFixThread>(std::move(rows), std::move(options));
    fix_->OnProgress = [this](size_t done, size_t total) { ShowFixProgress(done, total); };
    fix_->OnDone = [this](const std::vector<TFixRow>& fixed, const TFixSummary& summary) {
        FixFinished(fixed, summary);
    };
    fix_->Resume();
}

// Without administrator rights no row under HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT can be
// changed: the user hears so before anything runs, and may fix the other rows. The rows
// taken out stay checked in the list.
bool TMainForm::ConfirmRightsFor(std::vector<TFixRow>& rows) {
    if (platform::ProcessHasAdminRights()) return true;
    size_t protectedRows = 0;
    for (const TFixRow& row : rows)
        if (UnderProtectedRoot(row)) ++protectedRows;
    if (protectedRows == 0) return true;
    const std::string count = std::to_string(protectedRows);
    if (protectedRows == rows.size()) {
        ShowMessageBox(Handle(),
                       "The checked rows lie under HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT, "
                       "which only an administrator may change.\r\n\r\nStart the program as "
                       "administrator to fix them.",
                       Text(), MB_OK | MB_ICONWARNING);
        return false;
    }
    const int answer = ShowMessageBox(
        Handle(),
        count + " of the checked rows lie under HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT, "
                "which only an administrator may change; they would be left as they are.\r\n\r\n"
                "Fix the other rows now? (Start the program as administrator to fix all.)",
        Text(), MB_YESNO | MB_ICONWARNING);
    if (answer != IDYES) return false;
    std::vector<TFixRow> allowed;
    std::vector<const TListItemEx*> items;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (UnderProtectedRoot(rows[i])) continue;
        allowed.push_back(rows[i]);
        items.push_back(fixItems_[i]);
    }
    rows = std::move(allowed);
    fixItems_ = std::move(items);
    return true;
}

void TMainForm::ShowFixProgress(size_t done, size_t total) {
    ui_.ProgressBar.Send(PBM_SETPOS, static_cast<WPARAM>(done));
    std::string text = workingText_ + "\n" +
                       FormatPlaceholders(ctx_.Language.FixProgressText, std::to_string(done),
                                          std::to_string(total));
    // What it is doing: the key of the row it backs up and changes next (the rows stay in
    // the list, unchanged, until Fix has ended).
    if (done < fixItems_.size() && fixItems_[done]->Finding)
        text += "\n" + fixItems_[done]->Finding->Key;
    ui_.WorkingInfoLbl.SetText(text);
}

void TMainForm::FixFinished(const std::vector<TFixRow>& rows, const TFixSummary& summary) {
    resultList_.Enable(true);
    ui_.WorkingInfoLbl.SetText(workingText_);
    TResultListModel& model = resultList_.Model();
    std::string text;
    if (!summary.BackupBegun) {
        text = "Nothing was changed: the backup could not be made.\r\n\r\n" + summary.ErrorText;
    } else {
        // The rows Fix dealt with leave the list; every other checked row stays checked.
        std::vector<const TListItemEx*> done;
        std::vector<std::string> fixedKeys;
        for (size_t i = 0; i < fixItems_.size() && i < summary.Outcomes.size(); ++i) {
            if (!LeavesTheList(summary.Outcomes[i])) continue;
            done.push_back(fixItems_[i]);
            if (fixItems_[i]->Finding) fixedKeys.push_back(fixItems_[i]->Finding->ExactKey);
        }
        model.RemoveItems(done);
        // So does every other row whose item went with them, read back from the registry.
        model.RemoveItems(ListedRowsNowGone(model, fixedKeys));

        text = FormatPlaceholders(ctx_.Language.FixSummary, std::to_string(summary.Repaired),
                                  std::to_string(summary.Removed));
        const std::string restorePoint = RestorePointSummary(summary.RestorePoint, ctx_.Language);
        if (!restorePoint.empty()) text += "\r\n" + restorePoint;
        if (summary.Gone > 0) text += "\r\nAlready gone: " + std::to_string(summary.Gone);
        if (summary.Left + summary.Skipped > 0) {
            text += "\r\n\r\nLeft unchanged, still checked in the list: " +
                    std::to_string(summary.Left + summary.Skipped);
            size_t shown = 0;
            for (size_t i = 0; i < rows.size() && i < summary.Reasons.size(); ++i) {
                const TFixOutcome outcome = summary.Outcomes[i];
                if (outcome != TFixOutcome::Left && outcome != TFixOutcome::Skipped) continue;
                if (shown++ == kReasonsShown) {
                    text += "\r\n...";
                    break;
                }
                text += "\r\n" + rows[i].Key + " | " + rows[i].Entry + ": " + summary.Reasons[i];
            }
        }
    }
    fixItems_.clear();
    model.UpdateCounts(true);
    SetState(TState::Results);
    ListViewSelectionNumberChanges(model.SelectedCount(), model.HighlightedCount());
    // Shown once the worker has returned from this call.
    fixSummary_ = text;
    ::PostMessageW(Handle(), kFixSummaryMessage, 0, 0);
}

void TMainForm::ShowFixSummary() {
    if (fixSummary_.empty()) return;
    const std::string text = std::move(fixSummary_);
    fixSummary_.clear();
    ShowInfo(Handle(), ctx_.Language.ReportCaption, text);
    SafeFocus(list_);
}

} // namespace tq::gui
