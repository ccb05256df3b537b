#pragma once
// TBackupTool: writes the backup that precedes every Fix and carries out Fix's registry
// changes once the backup of an item is on disk. One tool serves one Fix run:
//
//   TBackupTool tool;
//   tool.BeginBackup(env.BackupsDir, description, "Tavenquist", "1.0", 1);
//   per row: BackupKey + RemoveKeyTree, or BackupValue + RepairValue / RemoveValue
//   destruction ends the backup (empty companion files and a head-only Entries.reg go).
//
// A backup folder is BackupsDir + six hex digits (000000 to 00270F) + "\" and holds
// Index.dat (the description, time and identifier), Entries.reg (registry editor text
// that a silent import restores) and the companion files Files.dat, Strings.dat and
// Cookies.dat, created empty and removed again while empty.
//
// Safety: a value or key is removed or rewritten only when this tool has written it to
// Entries.reg and the registry still holds exactly what was written (type and bytes, and
// for a key every value and subkey). A removal or repair is reported only when reading the
// registry back shows it took effect.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backup/BackupSnapshot.h"
#include "backup/RegFileWriter.h"
#include "registry/RegistryStore.h"

namespace tq {

class TFastRegistry;

class TBackupTool {
public:
    // store: the registry to back up and change (the default store when null).
    explicit TBackupTool(std::shared_ptr<RegistryStore> store = nullptr);
    ~TBackupTool();
    TBackupTool(const TBackupTool&) = delete;
    TBackupTool& operator=(const TBackupTool&) = delete;

    // Creates the backup folder below BackupsRoot with the empty companion files, the head
    // of Entries.reg and Index.dat. True when Index.dat exists afterwards; otherwise
    // ErrorText says why (a folder that cannot be created, no free folder name ...).
    bool BeginBackup(std::string_view BackupsRoot, std::string_view Description,
                     std::string_view UsedBy, std::string_view ProgramVersion, int TypeCode);
    // Appends one value (any type) to Entries.reg. ValueName "@" (after trimming) is the
    // default value. False when the backup was not begun, the root name is not one of the
    // six root key names, the key or the value does not exist, or the write failed.
    bool BackupValue(std::string_view RootName, std::string_view KeyPath,
                     std::string_view ValueName);
    // Appends the whole key tree, deepest keys first. True only when every key was written.
    bool BackupKey(std::string_view RootName, std::string_view KeyPath);

    // Deletes one value that BackupValue or BackupKey wrote and that is unchanged since.
    // True when the value is gone afterwards.
    bool RemoveValue(std::string_view RootName, std::string_view KeyPath,
                     std::string_view ValueName);
    // Deletes a key tree written by BackupKey: values unchanged since the backup, subkeys
    // that were backed up, and every key left empty by that. True when the key is gone.
    bool RemoveKeyTree(std::string_view RootName, std::string_view KeyPath);
    // Overwrites a backed-up, unchanged string value (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ,
    // whose separators are NewData's CR LF line breaks) keeping its type. True when the
    // new data reads back.
    bool RepairValue(std::string_view RootName, std::string_view KeyPath, std::string_view NewData,
                     std::string_view ValueName);

    const std::string& BackupFolder() const { return backupFolder_; }
    const std::string& EntriesFile() const { return entriesFile_; }
    const std::string& IndexFile() const { return indexFile_; }
    bool UseRegedit4() const { return useRegedit4_; }
    // Chooses the head before BeginBackup (the constructor takes it from the OS version).
    void SetUseRegedit4(bool value) { useRegedit4_ = value; }
    // Why BeginBackup failed; empty otherwise.
    const std::string& ErrorText() const { return errorText_; }
    // Called every 100 subkeys of a key tree, so a window can process its messages.
    void SetMessagePump(std::function<void()> pump) { pump_ = std::move(pump); }

    // How many folder names there are: "000000" to "00270F".
    static constexpr std::uint32_t kFolderNameCount = 10000;
    static std::string FolderNameOf(std::uint32_t number);

private:
    bool CreateBackupFolder(std::string root);
    bool WriteIndexFile(std::string_view programVersion, std::string_view description,
                        int typeCode);
    std::string MakeBackupId(double now) const;
    bool WriteValue(std::string_view rootName, std::string_view keyPath,
                    std::string_view valueName);
    bool WriteKey(std::string_view rootName, std::string_view keyPath);
    bool WriteKeyTree(std::string_view rootName, std::string keyPath);
    bool RemoveTree(std::string_view rootName, const std::string& keyPath);
    bool IsBegun() const;
    void EndBackup();

    // Opens rootName\keyPath (never creating it) in reg.
    static bool OpenExisting(TFastRegistry& reg, std::string_view rootName,
                             std::string_view keyPath, bool readOnly);
    // Opens the key of a value this backup wrote and reads the value; false unless it is
    // still exactly as backed up. name receives the registry-side value name.
    bool OpenUnchangedValue(TFastRegistry& reg, std::string_view RootName,
                            std::string_view KeyPath, std::string_view ValueName,
                            std::string& name, std::uint32_t& type) const;

    std::shared_ptr<RegistryStore> store_;
    std::string backupFolder_;
    std::string entriesFile_;
    std::string indexFile_;
    std::string errorText_;
    bool useRegedit4_ = false;
    TRegFileWriter writer_;
    TBackupSnapshot saved_;
    std::function<void()> pump_;
};

} // namespace tq
