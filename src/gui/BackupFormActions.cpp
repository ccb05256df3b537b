// TBackupForm: restoring, removing and viewing the selected backups.

#include "gui/BackupForm.h"

#include "backup/RestorePlan.h"

#include "gui/wnd/Dialogs.h"
#include "gui/wnd/WindowServices.h"

namespace tq::gui {

namespace {

// How a message names a backup: its description and date.
std::string BackupName(const TBackupInfo& backup, std::string_view notAvailable) {
    const std::string& description =
        backup.Description.empty() ? std::string(notAvailable) : backup.Description;
    return "\"" + description + "\" (" + backup.DateText + ")";
}

// The question before a backup that is no faithful copy of this registry, or is damaged, is
// restored, naming why.
std::string RestoreAnywayQuestion(const TBackupInfo& backup, std::string_view notAvailable,
                                  const std::string& why) {
    return "The backup " + BackupName(backup, notAvailable) + " cannot simply be restored: " + why +
           "\n\nRestore it anyway?";
}

} // namespace

// Each selected backup that RestoreNeeds marks Offline or Incomplete needs its own Yes, and that
// answer is stored as the job's permission. Other backups go with an empty permission. The
// accepted jobs then run on a TBackupRestorer, whose callback ends in RestoreFinished.
void TBackupForm::RestoreBtnClick() {
    SafeFocus(list_);
    // A click while this window restores, or while another window's work runs, is ignored, so no
    // two restores and no restore beside a Fix overlap.
    if (busy_ || restoring_) return;
    const std::vector<TBackupInfo> selected = SelectedBackups();
    if (selected.empty()) return;
    std::vector<TRestoreJob> jobs;
    for (const TBackupInfo& backup : selected) {
        TRestoreJob job{backup, {}};
        std::string why;
        const TRestorePermission needed = RestoreNeeds(backup, why);
        if (needed.Offline || needed.Incomplete) {
            const int answer = ShowMessageBox(
                Handle(), RestoreAnywayQuestion(backup, ctx_.Language.NotAvailableText, why),
                Text(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
            // No is the default button; it drops only this backup, and the remaining selected
            // backups are still asked about or queued.
            if (answer != IDYES) continue;
            job.Permission = needed;
        }
        jobs.push_back(std::move(job));
    }
    // When every backup was declined, nothing starts and restoring_ stays false.
    if (jobs.empty()) return;
    // The previous restore has reported already; its thread is at most about to end.
    if (restorer_) restorer_->WaitFor();
    // Set before the thread starts, so any click until RestoreFinished clears it returns at the
    // check at the top.
    restoring_ = true;
    UpdateButtons();
    restorer_ = std::make_unique<TBackupRestorer>(
        ctx_.Env.BackupsDir, std::move(jobs), reinterpret_cast<std::uintptr_t>(Handle()),
        [this](const std::vector<TRestoreOutcome>& outcomes) { RestoreFinished(outcomes); });
    restorer_->Resume();
}

// Sums up the outcomes in one message box. For example, three outcomes where two are restored (one
// with a notice) and one fails give RestoreDoneMany, a "Left out" line for the notice, then "Not
// restored:" with the failure, shown with the error icon.
void TBackupForm::RestoreFinished(const std::vector<TRestoreOutcome>& outcomes) {
    size_t restored = 0;
    std::string failures;
    std::string notices;
    for (const TRestoreOutcome& outcome : outcomes) {
        if (outcome.Restored) {
            ++restored;
            if (!outcome.Notice.empty())
                notices += "\n" + BackupName(outcome.Backup, ctx_.Language.NotAvailableText) +
                           ": " + outcome.Notice;
            continue;
        }
        failures += "\n" + BackupName(outcome.Backup, ctx_.Language.NotAvailableText) + ": " +
                    outcome.Error;
    }
    std::string text;
    // With nothing restored, text stays empty and the message starts directly with the notices or
    // with "Not restored:".
    if (restored > 0)
        text = restored == 1 ? ctx_.Language.RestoreDoneOne : ctx_.Language.RestoreDoneMany;
    if (!notices.empty()) text += "\n\nLeft out, everything else restored:" + notices;
    if (failures.empty()) {
        ShowMessageBox(Handle(), text, Text(), MB_OK);
    } else {
        if (!text.empty()) text += "\n\n";
        ShowMessageBox(Handle(), text + "Not restored:" + failures, Text(), MB_OK | MB_ICONERROR);
    }
    // Cleared only after the message box is closed, so Restore and Remove stay refused while the
    // result is on screen.
    restoring_ = false;
    RefreshBackupList(false);
}

// Removes the folders of the selected backups after one confirmation, refused like Restore while
// busy or restoring.
void TBackupForm::RemoveBtnClick() {
    SafeFocus(list_);
    if (busy_ || restoring_) return;
    const std::vector<std::string> folders = SelectedFolders();
    if (folders.empty()) return;
    if (ShowMessageBox(Handle(), ctx_.Language.RemoveBackupsQuestion, Text(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    // Errors are not reported one by one: the refreshed list shows what is left.
    const TBackupCatalog catalog(ctx_.Env.BackupsDir);
    // The result of each Remove is ignored; a folder that could not be removed simply stays in the
    // list.
    for (const std::string& folder : folders)
        catalog.Remove(folder);
    RefreshBackupList(false);
}

// Every selected backup that ViewArguments accepts opens in its own text editor process, so
// viewing three backups starts three programs.
void TBackupForm::View1Click() {
    SafeFocus(list_);
    // A backup without Entries.reg holds nothing to show.
    for (const TBackupInfo& backup : SelectedBackups()) {
        std::string arguments;
        if (TBackupCatalog::ViewArguments(backup.Folder, arguments))
            StartProgram(TBackupCatalog::TextEditorPath(), arguments);
    }
}

} // namespace tq::gui
