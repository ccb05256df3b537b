#pragma once
// What the restore of a backup hands to the registry editor, decided before the editor is
// started. A backup whose Entries.reg has block trailers (BackupBlocks.h) is checked block by
// block, and only complete blocks are imported: when one is left out, from a copy of the file
// that holds just the complete ones. A torn last block alone is what a Fix that was killed
// or lost its disk leaves behind; its item was never changed, so the rest is restored with a
// notice. Damage anywhere else needs the user's leave (TRestorePermission::Incomplete), and
// then every complete block is restored. A file without trailers (written before they
// existed) is imported whole, as it always was, when it reads without damage.

#include <string>

#include "backup/BackupCatalog.h"
#include "registry/RegFile.h"

namespace tq {

struct TRestorePlan {
    // The registry editor is to import ImportFile. False when the restore is refused or the
    // backup cannot be read (Error says why), or there is nothing to import (Error empty).
    bool Import = false;
    std::string Error;
    std::string ImportFile; // Entries.reg, or the copy of its complete blocks
    bool TemporaryCopy = false;
    RegFileContent Content; // what ImportFile writes, for the check after the import
    // What was left out and why; empty when nothing was.
    std::string Notice;
};

// The leave a restore of the backup needs (none when both flags are false), with why in
// sentences for a question to the user.
TRestorePermission RestoreNeeds(const TBackupInfo& backup, std::string& why);

// Reads and checks the backup (Index.dat and Entries.reg as they are now, not as when the
// backup was listed) and prepares the file to import, writing the copy of the complete
// blocks when one is needed.
TRestorePlan PlanRestore(const TBackupInfo& backup, const TRestorePermission& permission);

// Deletes the copy a plan made, if any.
void EndRestore(const TRestorePlan& plan);

} // namespace tq
