#pragma once
// Layer backup: backups and Fix. Uses platform, registry, files and scan.
//
// TBackupTool: writes the backup that precedes every Fix and carries out Fix's registry
// changes once the backup of an item is on disk. One tool serves one Fix run:
//
//   TBackupTool tool;
//   tool.BeginBackup(env.BackupsDir, description, "Tavenquist", "0.1.0", 1);
//   per row: BackupKey + RemoveKeyTree, or BackupValue + RepairValue / RemoveValue
//   destruction ends the backup (empty companion files and a head-only Entries.reg go).
//
// A backup folder is BackupsDir + six hex digits (000000 to 00270F) + "\" and holds
// Index.dat (the description, time and identifier), Entries.reg (registry editor text
// that a silent import restores) and the companion files Files.dat, Strings.dat and
// Cookies.dat, created empty and removed again while empty.
//
// Names: every operation has two forms. The one taking texts (RootName, KeyPath, ValueName)
// reads them as a list row shows them: "@" (after trimming) is the default value. The one
// taking a TExactName uses the names exactly as the registry has them, nothing trimmed and
// nothing mapped; Fix uses only that one.
//
// Safety: a value or key is removed or rewritten only when this tool has written it to
// Entries.reg and the registry still holds exactly what was written (type and bytes, and
// for a key every value and subkey). A removal or repair is reported only when reading the
// registry back shows it took effect. A write that fails part-way is cut off again (see
// TRegFileWriter); when that fails too, Index.dat says the backup is incomplete
// (Incomplete=True) and no further backup is written.
//
// Index.dat carries, beyond the eight header lines, Source=Live or Source=Offline: a backup
// of a registry loaded from .reg files is no copy of the live registry, and the backup
// manager does not restore it there unless asked to (BackupCatalog.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backup/BackupSnapshot.h"
#include "backup/RegFileWriter.h"
#include "platform/RegistryStore.h"

namespace tq {

class TFastRegistry;

// A key or value as the registry names it: the root's long name ("HKEY_CURRENT_USER"), the
// path below it with nothing trimmed and no leading or trailing separator, and for a value
// its name exactly ("" is the default value, "@" a value really named so).
struct TExactName {
    std::string Root;
    std::string Path;
    std::string Value;
};

// Index.dat keys beyond the header the original program wrote (old readers ignore them).
inline constexpr std::string_view kIndexSourceKey = "Source";
inline constexpr std::string_view kIndexSourceLive = "Live";
inline constexpr std::string_view kIndexSourceOffline = "Offline";
inline constexpr std::string_view kIndexIncompleteKey = "Incomplete";

class TBackupTool {
public:
    // store: the registry to back up and change (the default store when null).
    explicit TBackupTool(std::shared_ptr<RegistryStore> store = nullptr);
    ~TBackupTool();
    TBackupTool(const TBackupTool&) = delete;
    TBackupTool& operator=(const TBackupTool&) = delete;

    // Creates the backup folder below BackupsRoot with the empty companion files, the head
    // of Entries.reg (UsedBy names the program that writes it) and Index.dat. True when Index.dat
    // exists afterwards; otherwise ErrorText says why (a folder that cannot be created, no free
    // folder name ...).
    bool BeginBackup(std::string_view BackupsRoot, std::string_view Description,
                     std::string_view UsedBy, std::string_view ProgramVersion, int TypeCode);

    // Appends one value (any type) to Entries.reg. False when the backup was not begun, the
    // root name is not one of the six root key names, the key or the value does not exist,
    // or the write failed.
    bool BackupValue(std::string_view RootName, std::string_view KeyPath,
                     std::string_view ValueName);
    bool BackupValue(const TExactName& value);
    // Appends the whole key tree, deepest keys first. True only when every key was written.
    bool BackupKey(std::string_view RootName, std::string_view KeyPath);
    bool BackupKey(const TExactName& key);

    // Deletes one value that BackupValue or BackupKey wrote and that is unchanged since.
    // True when the value is gone afterwards.
    bool RemoveValue(std::string_view RootName, std::string_view KeyPath,
                     std::string_view ValueName);
    bool RemoveValue(const TExactName& value);
    // Deletes a key tree written by BackupKey: values unchanged since the backup, subkeys
    // that were backed up, and every key left empty by that. True when the key is gone.
    bool RemoveKeyTree(std::string_view RootName, std::string_view KeyPath);
    bool RemoveKeyTree(const TExactName& key);
    // Overwrites a backed-up, unchanged string value (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ,
    // whose separators are NewData's CR LF line breaks) keeping its type. True when the
    // new data reads back.
    bool RepairValue(std::string_view RootName, std::string_view KeyPath, std::string_view NewData,
                     std::string_view ValueName);
    bool RepairValue(const TExactName& value, std::string_view NewData);

    const std::string& BackupFolder() const { return backupFolder_; }
    const std::string& EntriesFile() const { return entriesFile_; }
    const std::string& IndexFile() const { return indexFile_; }
    bool UseRegedit4() const { return useRegedit4_; }
    // Chooses the head before BeginBackup (the constructor takes it from the OS version).
    void SetUseRegedit4(bool value) { useRegedit4_ = value; }
    // Before BeginBackup: the registry is a copy loaded from files, not the live one.
    void SetOfflineSource(bool offline) { offline_ = offline; }
    // Why BeginBackup failed; empty otherwise.
    const std::string& ErrorText() const { return errorText_; }
    // Why the last Backup..., Remove... or Repair... call returned false.
    const std::string& FailureText() const { return failureText_; }
    // A write failed and its cut-off part could not be removed: Index.dat marks the backup
    // incomplete and nothing more is backed up.
    bool Incomplete() const { return writer_.Damaged(); }
    // Test seam: the file operations of Entries.reg (see TRegFileWriter).
    void SetEntriesFileOps(TRegFileWriter::TFileOps ops) { writer_.SetFileOps(std::move(ops)); }

    // How many folder names there are: "000000" to "00270F".
    static constexpr std::uint32_t kFolderNameCount = 10000;
    static std::string FolderNameOf(std::uint32_t number);

    // The exact name of a row's texts: root and path split at the first backslash, the root
    // trimmed and in its long form, the path without leading and trailing backslashes
    // (blanks kept), ValueName "@" after trimming as "". False for a root that is not one of
    // the six root key names.
    static bool NameOfTexts(std::string_view RootName, std::string_view KeyPath,
                            std::string_view ValueName, TExactName& name);

private:
    bool CreateBackupFolder(std::string root);
    bool WriteIndexFile(std::string_view programVersion, std::string_view description,
                        int typeCode);
    std::string MakeBackupId(double now) const;
    bool WriteValue(const TExactName& value);
    bool WriteKey(const std::string& root, const std::string& keyPath);
    bool WriteKeyTree(const std::string& root, const std::string& keyPath);
    bool Append(std::string_view header, std::string_view lines, std::string_view item);
    bool RemoveTree(const std::string& root, const std::string& keyPath);
    bool IsBegun() const;
    bool Fail(std::string reason);
    void EndBackup();

    // Opens root\keyPath exactly (never creating it) in reg.
    static bool OpenExisting(TFastRegistry& reg, std::string_view root, std::string_view keyPath,
                             bool readOnly);
    // Opens the key of a value this backup wrote and reads the value; false unless it is
    // still exactly as backed up.
    bool OpenUnchangedValue(TFastRegistry& reg, const TExactName& value, std::uint32_t& type);

    std::shared_ptr<RegistryStore> store_;
    std::string backupFolder_;
    std::string entriesFile_;
    std::string indexFile_;
    std::string errorText_;
    std::string failureText_;
    bool useRegedit4_ = false;
    bool offline_ = false;
    TRegFileWriter writer_;
    TBackupSnapshot saved_;
};

} // namespace tq
