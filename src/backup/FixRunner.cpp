#include "backup/FixRunner.h"

#include <exception>
#include <optional>
#include <set>

#include "backup/BackupTool.h"
#include "files/CaseFold.h"
#include "files/DriveInfo.h"
#include "files/FolderFileIndex.h"
#include "files/RelocatedFileSearch.h"
#include "files/SystemFolders.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "registry/RegistryPaths.h"
#include "registry/RegistryStores.h"
#include "scan/FilenameExtractor.h"
#include "scan/PathCandidates.h"

namespace tq {

namespace {

// Every this many rows the caller may process its window messages.
constexpr size_t kMessageInterval = 10;

struct TRowTarget {
    std::string RootName;
    std::string KeyPath;
    std::string Entry; // empty for the default value
    bool WholeKey = false;
};

// Splits a row into root, key path and entry; false when the row names no key.
bool ParseRow(const TFixRow& row, std::string_view keyEntryText, TRowTarget& target) {
    const size_t slash = row.Key.find('\\');
    if (row.Key.empty() || slash == std::string::npos) return false;
    target.RootName = Trim(std::string_view(row.Key).substr(0, slash));
    target.KeyPath = Trim(std::string_view(row.Key).substr(slash + 1));
    if (target.RootName.empty() || target.KeyPath.empty()) return false;
    target.Entry = Trim(row.Entry);
    // An empty marker would turn every default-value row into a whole-key row.
    target.WholeKey = !keyEntryText.empty() && TextEquals(target.Entry, Trim(keyEntryText));
    if (target.Entry == DefaultValueName) target.Entry.clear();
    return true;
}

// The value's text as the scanner read it; nullopt when the key or the value cannot be read.
std::optional<std::string> ReadValueText(const std::shared_ptr<RegistryStore>& store,
                                         const TRowTarget& target) {
    try {
        TFastRegistry reg(store);
        if (!reg.OpenKeyReadOnly(target.RootName + "\\" + target.KeyPath)) return std::nullopt;
        const std::string_view name =
            target.Entry.empty() ? DefaultValueName : std::string_view(target.Entry);
        if (!reg.ValueExists(name)) return std::nullopt;
        return reg.ReadString(name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Whether the row's key (whole-key row) or value still exists. A row that names what is
// already gone has nothing to back up: it is not a failure, and nothing is left behind.
bool TargetExists(const std::shared_ptr<RegistryStore>& store, const TRowTarget& target) {
    try {
        TFastRegistry reg(store);
        if (!reg.OpenKeyReadOnly(target.RootName + "\\" + target.KeyPath)) return false;
        if (target.WholeKey) return true;
        return reg.ValueExists(target.Entry.empty() ? DefaultValueName
                                                    : std::string_view(target.Entry));
    } catch (const std::exception&) {
        return true; // unknown: let the backup decide
    }
}

TFixOutcome FixWholeKey(TBackupTool& tool, const TRowTarget& target) {
    // A key whose backup is incomplete stays whole: nothing of it may go unsaved.
    if (!tool.BackupKey(target.RootName, target.KeyPath)) return TFixOutcome::Left;
    return tool.RemoveKeyTree(target.RootName, target.KeyPath) ? TFixOutcome::Removed
                                                               : TFixOutcome::Left;
}

// Values this run has rewritten, by entry name (ASCII case folded) and new text. The same
// value is often listed under two names (HKEY_CLASSES_ROOT and its HKEY_LOCAL_MACHINE
// mirror, HKEY_CURRENT_USER and its HKEY_USERS twin): once repaired under the first, it
// must not be backed up and "repaired" again under the second, or the backup would hold
// the new text after the old one and a restore would end on the new one.
using TRepairedValues = std::set<std::string>;

std::string RepairedValueId(std::string_view entry, std::string_view data) {
    std::string id;
    id.reserve(entry.size() + 1 + data.size());
    for (unsigned char c : entry)
        id += static_cast<char>(FoldAscii(c));
    id += '\0';
    id.append(data);
    return id;
}

TFixOutcome FixValue(TBackupTool& tool, const TRowTarget& target, const TFixOptions& options,
                     const std::shared_ptr<RegistryStore>& store,
                     const TFolderFileIndex& folders, std::string_view drives,
                     TRepairedValues& repaired) {
    const std::string_view entry =
        target.Entry.empty() ? DefaultValueName : std::string_view(target.Entry);
    // Only a run that has repaired something needs the extra read.
    if (!repaired.empty()) {
        const std::optional<std::string> current = ReadValueText(store, target);
        if (current && repaired.count(RepairedValueId(entry, *current))) return TFixOutcome::Gone;
    }
    if (!tool.BackupValue(target.RootName, target.KeyPath, entry)) return TFixOutcome::Left;
    const std::optional<std::string> data = ReadValueText(store, target);
    if (!data) return TFixOutcome::Left;
    static const TRelocationParser parser{
        [](std::string_view d) { return CutToFirstPath(d, false); },
        [](std::string_view d) { return ExtractFileReference(d); },
    };
    const std::string newData =
        FindRelocatedFile(*data, options.FileCache, &folders.Folders(), drives, parser, &folders);
    if (!newData.empty() && tool.RepairValue(target.RootName, target.KeyPath, newData, entry)) {
        repaired.insert(RepairedValueId(entry, newData));
        return TFixOutcome::Repaired;
    }
    return tool.RemoveValue(target.RootName, target.KeyPath, entry) ? TFixOutcome::Removed
                                                                    : TFixOutcome::Left;
}

std::string LastFolderName(const std::string& folder) {
    std::string_view path(folder);
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    const size_t slash = path.rfind('\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::vector<TFixRow> FixRowsOf(const std::vector<TNewItem>& items) {
    std::vector<TFixRow> rows;
    rows.reserve(items.size());
    for (const TNewItem& item : items)
        rows.push_back({item.Key, item.Entry});
    return rows;
}

TFixSummary RunFix(const std::vector<TFixRow>& rows, const TFixOptions& options) {
    TFixSummary summary;
    const std::shared_ptr<RegistryStore> store =
        options.Store ? options.Store : DefaultRegistryStore();
    TBackupTool tool(store);
    if (options.ProcessMessages) tool.SetMessagePump(options.ProcessMessages);
    summary.BackupBegun = tool.BeginBackup(options.BackupsDir, options.Description, "Tavenquist",
                                           options.ProgramVersion, 1);
    if (!summary.BackupBegun) {
        summary.ErrorText = tool.ErrorText();
        return summary;
    }
    summary.BackupFolder = tool.BackupFolder();
    summary.BackupId = LastFolderName(summary.BackupFolder);
    summary.EntriesFile = tool.EntriesFile();

    // Read once for all rows (on the first file looked for): the user's folder trees can be
    // large, and every row would otherwise test every folder.
    const TFolderFileIndex folders(options.RelocationFolders ? *options.RelocationFolders
                                                             : ListUserFolderTree());
    const std::string drives = options.DriveLetters ? *options.DriveLetters : GetFixedDrives(false);

    summary.Outcomes.reserve(rows.size());
    TRepairedValues repaired;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % kMessageInterval == 0 && options.ProcessMessages) options.ProcessMessages();
        TRowTarget target;
        TFixOutcome outcome = TFixOutcome::Skipped;
        if (ParseRow(rows[i], options.KeyEntryText, target)) {
            outcome = !TargetExists(store, target) ? TFixOutcome::Gone
                      : target.WholeKey ? FixWholeKey(tool, target)
                                      : FixValue(tool, target, options, store, folders, drives,
                                                 repaired);
        }
        summary.Outcomes.push_back(outcome);
        switch (outcome) {
        case TFixOutcome::Repaired:
            ++summary.Repaired;
            break;
        case TFixOutcome::Removed:
            ++summary.Removed;
            break;
        case TFixOutcome::Left:
            ++summary.Left;
            break;
        case TFixOutcome::Skipped:
            ++summary.Skipped;
            break;
        case TFixOutcome::Gone:
            ++summary.Gone;
            break;
        }
        if (options.Progress) options.Progress(i + 1, rows.size());
    }
    return summary;
}

} // namespace tq
