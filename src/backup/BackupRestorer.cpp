#include "backup/BackupRestorer.h"

#include "backup/RestoreCheck.h"
#include "backup/RestorePlan.h"
#include "registry/RegistryStores.h"

namespace tq {

TRestoreOutcome RestoreBackup(const TBackupCatalog& catalog, const TRestoreJob& job,
                              std::uintptr_t ownerWindow) {
    TRestoreOutcome outcome;
    outcome.Backup = job.Backup;
    const TRestorePlan plan = PlanRestore(job.Backup, job.Permission);
    outcome.Notice = plan.Notice;
    if (!plan.Import) {
        outcome.Error = plan.Error;
        // Without an error there is nothing to bring back (nothing was backed up, or the
        // one item begun was never changed).
        outcome.Restored = plan.Error.empty();
        return outcome;
    }
    std::string error;
    const int code = catalog.ImportAndWait(plan.ImportFile, error, ownerWindow);
    EndRestore(plan);
    if (code > 0)
        outcome.Error =
            "the registry editor reported an error (exit code " + std::to_string(code) + ")";
    else if (code < 0)
        outcome.Error = error;
    else
        outcome.Restored =
            RegistryHoldsEntries(DefaultRegistryStore(), plan.Content, outcome.Error);
    return outcome;
}

TBackupRestorer::TBackupRestorer(std::string backupsDir, std::vector<TRestoreJob> jobs,
                                 std::uintptr_t ownerWindow, TFinished onFinished)
    : catalog_(std::move(backupsDir)), jobs_(std::move(jobs)), ownerWindow_(ownerWindow),
      onFinished_(std::move(onFinished)) {}

void TBackupRestorer::Execute() {
    std::vector<TRestoreOutcome> outcomes;
    for (const TRestoreJob& job : jobs_) {
        if (Terminated()) return;
        outcomes.push_back(RestoreBackup(catalog_, job, ownerWindow_));
    }
    // Terminate comes from the main thread, and so does this call: once the owner has
    // asked to stop, it never hears from this thread again.
    Synchronize([this, &outcomes] {
        if (!Terminated() && onFinished_) onFinished_(outcomes);
    });
}

} // namespace tq
