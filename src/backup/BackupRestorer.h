#pragma once
// TBackupRestorer: restores backups into the live registry one after the other on a
// thread of its own, so the window that asked stays responsive while the registry editor
// imports each Entries.reg (and Windows asks for administrator rights). Each import is
// awaited and checked (RestoreCheck.h) and its outcome kept; at the end the outcomes reach
// the main thread through OnFinished. A backup without registry data has nothing to import
// and counts as done.
//
// The owner keeps the object until it has finished; to drop it early it calls Terminate
// (no further backup is started, OnFinished is not called) and WaitFor.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backup/BackupCatalog.h"
#include "platform/Thread.h"

namespace tq {

struct TRestoreJob {
    TBackupInfo Backup;
    // What the user allowed for this backup after being told what it is.
    TRestorePermission Permission;
};

struct TRestoreOutcome {
    TBackupInfo Backup;
    bool Restored = false;
    std::string Error; // why not, when not restored
    // What was left out of a restore and why (blocks cut off or damaged); empty when nothing.
    std::string Notice;
};

// Restores one backup on the calling thread and waits for it: the registry editor imports
// what PlanRestore chose (the complete blocks), must end with 0, and the registry must then
// hold what was imported. The console's restore and the restorer thread both come here.
TRestoreOutcome RestoreBackup(const TBackupCatalog& catalog, const TRestoreJob& job,
                              std::uintptr_t ownerWindow);

class TBackupRestorer : public platform::TThread {
public:
    using TFinished = std::function<void(const std::vector<TRestoreOutcome>&)>;

    // ownerWindow: the window an elevation prompt belongs to (an HWND), 0 for none.
    TBackupRestorer(std::string backupsDir, std::vector<TRestoreJob> jobs,
                    std::uintptr_t ownerWindow, TFinished onFinished);

protected:
    void Execute() override;

private:
    TBackupCatalog catalog_;
    std::vector<TRestoreJob> jobs_;
    std::uintptr_t ownerWindow_;
    TFinished onFinished_;
};

} // namespace tq
