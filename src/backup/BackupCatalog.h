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
    // The folder has no usable Index.dat (missing, unreadable, or without its header, as a
    // disk that filled up while it was written leaves it): what the backup is cannot be told.
    // Description then names the folder.
    bool Damaged = false;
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

    // One entry per backup folder, in listing order: an immediate subfolder holding an
    // Index.dat, or named as this program names backup folders (six hex digits).
    std::vector<TBackupInfo> List() const;

    // The registry editor by its full path in the Windows folder.
    static std::string RegistryEditorPath();
    // The plain text editor by its full path in the Windows folder.
    static std::string TextEditorPath();
    // "-s" and the quoted file. False when the file does not exist or its path cannot be
    // quoted.
    static bool ImportArguments(std::string_view regFile, std::string& arguments);
    // The quoted Entries.reg of the folder, for the text editor. False as RestoreArguments.
    static bool ViewArguments(std::string_view folder, std::string& arguments);

    // Index.dat's header of one backup folder (Description, DateText, Offline, Incomplete,
    // Damaged).
    static TBackupInfo ReadInfo(std::string_view folder);
    // Empty when the backup may be restored into the live registry with that permission;
    // otherwise why not, in a sentence that names what would allow it.
    static std::string RestoreRefusal(const TBackupInfo& backup,
                                      const TRestorePermission& permission);

    // The silent import of a .reg file (a backup's, chosen by PlanRestore), waiting for the
    // editor, which is started so that Windows asks for elevation (the registry editor
    // needs it): its exit code, or -1 when it did not run, with error saying why (elevation
    // declined, no such file). A restore is done only when this returns 0.
    int ImportAndWait(std::string_view regFile, std::string& error,
                      std::uintptr_t ownerWindow = 0) const;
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
