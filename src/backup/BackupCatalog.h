#pragma once
// The backups below the backups folder, as the backup manager shows and handles them:
// listing, restoring (a silent import by the registry editor), viewing (the plain text
// editor) and removing. No window here; the backup manager window calls these.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

struct TBackupInfo {
    std::string Description; // Index.dat [Header] Text; empty when missing
    std::string DateText;    // Index.dat [Header] DateTime
    std::string Folder;      // the backup's folder, ending in a backslash
    // Index.dat [Header] Source=Offline: made from a registry loaded from .reg files.
    bool Offline = false;
    // Index.dat [Header] Incomplete=True: a write failed and left a cut-off end.
    bool Incomplete = false;
};

// What a restore into the live registry may go ahead with despite what the backup is.
struct TRestorePermission {
    bool Offline = false;    // a backup made from .reg files (no copy of this registry)
    bool Incomplete = false; // a backup whose Entries.reg may end in a cut-off block
};

class TBackupCatalog {
public:
    explicit TBackupCatalog(std::string backupsDir);

    const std::string& BackupsDir() const { return backupsDir_; }

    // One entry per immediate subfolder holding an Index.dat, in listing order.
    std::vector<TBackupInfo> List() const;

    // The registry editor by its full path in the Windows folder.
    static std::string RegistryEditorPath();
    // The plain text editor by its full path in the Windows folder.
    static std::string TextEditorPath();
    // "-s" and the quoted Entries.reg of the folder. False when the folder holds no
    // Entries.reg (nothing was backed up) or its path cannot be quoted.
    static bool RestoreArguments(std::string_view folder, std::string& arguments);
    // The quoted Entries.reg of the folder, for the text editor. False as RestoreArguments.
    static bool ViewArguments(std::string_view folder, std::string& arguments);

    // Index.dat's header of one backup folder (Description, DateText, Offline, Incomplete).
    static TBackupInfo ReadInfo(std::string_view folder);
    // Empty when the backup may be restored into the live registry with that permission;
    // otherwise why not, in a sentence that names what would allow it.
    static std::string RestoreRefusal(const TBackupInfo& backup,
                                      const TRestorePermission& permission);

    // Starts the silent import of the folder's Entries.reg without waiting for it. False
    // when there is nothing to restore, the backup is refused (RestoreRefusal with no
    // permission), or the editor could not be started.
    bool StartRestore(std::string_view folder) const;
    // The silent import, waiting for the editor, which is started so that Windows asks
    // for elevation (the registry editor needs it): its exit code, or -1 when it did not
    // run, with error saying why (a refused backup, no registry data, elevation declined).
    // A restore is done only when this returns 0.
    int RestoreAndWait(std::string_view folder, const TRestorePermission& permission,
                       std::string& error, std::uintptr_t ownerWindow = 0) const;
    // Opens the folder's Entries.reg in the text editor; false when there is none.
    bool StartView(std::string_view folder) const;
    // Deletes a backup folder with everything in it. Only an immediate subfolder of the
    // backups folder is touched, and links met inside are removed, never followed. True
    // when the folder is gone afterwards.
    bool Remove(std::string_view folder) const;

private:
    bool IsBackupFolder(std::string_view folder) const;

    std::string backupsDir_;
};

} // namespace tq
