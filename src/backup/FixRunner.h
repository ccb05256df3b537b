#pragma once
// Fix: for each checked row, back the registry data up and then delete it, or, for a value
// whose file has moved, rewrite it to the file's new place. The main window and the console
// front end both run it:
//
//   TFixOptions options;
//   options.BackupsDir = env.BackupsDir;
//   options.Description = description;
//   options.KeyEntryText = language.KeyEntryText;
//   options.FileCache = &cache;                 // may stay null
//   TFixSummary summary = RunFix(FixRowsOf(items), options);
//   if (!summary.BackupBegun) error(summary.ErrorText);
//   print(summary.Repaired, summary.Removed, summary.Left, summary.BackupFolder);
//
// Per row the order is always: backup first, then the change, and a change is counted
// only when reading the registry back shows it took effect. A row whose backup or change
// fails is left alone and counted in Left only (neither repaired nor removed), with its
// reason; the caller keeps such rows listed.
//
// Keys are backed up and changed under the hive that really holds them: a row under
// HKEY_CLASSES_ROOT under HKEY_CURRENT_USER\Software\Classes when the key is there, else
// under HKEY_LOCAL_MACHINE\Software\Classes (a restore of HKEY_CLASSES_ROOT\X would write a
// per-user class machine-wide); a row under HKEY_CURRENT_USER under HKEY_USERS\<SID> (a
// restore run as another user would write that user's keys).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/RestorePointStep.h"
#include "platform/RegistryStore.h"
#include "platform/SystemRestore.h"
#include "scan/ScanRecords.h"

namespace tq {

class TFolderFileIndex;

class TFileSystemCache;

struct TFixRow {
    // Full key path: the root key's name, a backslash and the key path.
    std::string Key;
    // Value name ("@" or empty for the default value), or the whole-key marker.
    std::string Entry;
    // The exact names of the finding (TNewItem's hidden fields). When Exact is set, these
    // alone say what is fixed: Key and Entry are then only shown. Without them (a row made
    // from shown texts only) Key and Entry are trimmed and "@" is the default value.
    bool Exact = false;
    std::string ExactKey{};   // root's long name, a backslash, the path as the registry has it
    std::string ExactEntry{}; // the value's name as the registry has it ("" = default value)
    bool WholeKey = false;    // the row stands for the whole key
};

// The row of a scan finding, with its exact names; and of many, in their order.
TFixRow FixRowOf(const TNewItem& item);
std::vector<TFixRow> FixRowsOf(const std::vector<TNewItem>& items);

struct TFixOptions {
    std::string BackupsDir;     // the backups folder (a backup folder is made below it)
    std::string Description;    // the user's text for the backup
    std::string KeyEntryText;   // the entry that marks a whole-key row
    std::string ProgramVersion; // empty: this build's version
    // The registry is a copy loaded from .reg files, not the live one: the backup says so
    // in its Index.dat, and the backup manager will not restore it into the live registry
    // unless asked to.
    bool OfflineSource = false;
    // The registry to back up and change; the default store when null.
    std::shared_ptr<RegistryStore> Store;
    // Where moved files are looked for: the file cache (may be null), the folder list
    // (ListUserFolderTree when not given) and the fixed drives' letters (lower case;
    // GetFixedDrives(false) when not given).
    const TFileSystemCache* FileCache = nullptr;
    std::optional<std::vector<std::string>> RelocationFolders;
    // The folders' index made beforehand (in the background after a scan); when set, the
    // folder list is not read again. Otherwise the list is read and indexed on the first
    // value row, so a Fix of whole keys never walks the user's folders.
    std::shared_ptr<const TFolderFileIndex> FolderIndex;
    std::optional<std::string> DriveLetters;
    // Windows' System Restore, asked for a restore point before the first change (see
    // RestorePointStep.h); null asks for none: a copy of a registry, or the user turned it
    // off (RestorePointOff, which the summary then says).
    std::shared_ptr<platform::SystemRestore> RestorePoints;
    bool RestorePointOff = false;
    // Called after each row with the rows done and the row count.
    std::function<void(size_t done, size_t total)> Progress;
};

enum class TFixOutcome {
    Repaired, // the value now points to the file's new place
    Removed,  // the key or value is gone
    Left,     // backup or change failed: the registry keeps the row's data; the row stays
    Skipped,  // the row names no key (nothing tried)
    Gone,     // nothing left to do: the key or value was gone before this run came to it
    Together, // an earlier row of this run removed or repaired it: the same key or value
              // under another name, or a key above it
};

struct TFixSummary {
    bool BackupBegun = false;
    std::string ErrorText;    // why the backup could not begin
    std::string BackupFolder; // with its trailing backslash; empty when not begun
    std::string BackupId;     // the folder's name ("00001A")
    std::string EntriesFile;  // Entries.reg; it is gone again when nothing was backed up
    int Repaired = 0;
    int Removed = 0;
    int Left = 0;
    int Skipped = 0;
    int Gone = 0;
    int Together = 0; // not items of their own: counted with the row that took them
    std::vector<TFixOutcome> Outcomes; // one per row, in row order
    // One per row: why it was left, skipped or gone; empty for a repaired or removed row.
    std::vector<std::string> Reasons;
    // One per row: the key the row was backed up and changed under, rooted, when that is
    // another name than the row's own (a class under HKEY_CLASSES_ROOT lives in
    // HKEY_CURRENT_USER\Software\Classes or HKEY_LOCAL_MACHINE\Software\Classes; the
    // current user's keys in HKEY_USERS\<SID>); empty otherwise.
    std::vector<std::string> RealKeys;
    // What became of the System Restore point asked for before the first change.
    TRestorePointReport RestorePoint;
};

// Runs Fix over rows. When the backup cannot begin no row is touched and BackupBegun is
// false. A restore point, when one is asked for, is asked for after the first row's backup
// and before its change, and ended after the last change; Fix goes on whatever it answers. The
// backup is ended (its empty files removed) before this returns.
TFixSummary RunFix(const std::vector<TFixRow>& rows, const TFixOptions& options);

} // namespace tq
