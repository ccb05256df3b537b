#include "backup/FixRunner.h"

#include <exception>
#include <optional>
#include <set>

#include "backup/BackupTool.h"
#include "platform/CaseFold.h"
#include "files/DriveInfo.h"
#include "files/FolderFileIndex.h"
#include "files/RelocatedFileSearch.h"
#include "files/SystemFolders.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "registry/RegistryPaths.h"
#include "registry/CurrentUserTwin.h"
#include "registry/RegistryStores.h"
#include "scan/FilenameExtractor.h"
#include "scan/PathCandidates.h"

namespace tq {

namespace {

// Every this many rows the caller may process its window messages.

struct TRowTarget {
    TExactName Name; // as the row names it
    TExactName Real; // where the key really lives (see FixRunner.h)
    bool WholeKey = false;
};

// Splits a row into root, key path and entry; false when the row names no key.
bool ParseRow(const TFixRow& row, std::string_view keyEntryText, TRowTarget& target) {
    if (row.Exact) {
        const size_t slash = row.ExactKey.find('\\');
        if (slash == std::string::npos) return false;
        const std::string_view path = std::string_view(row.ExactKey).substr(slash + 1);
        if (!TBackupTool::NameOfTexts(std::string_view(row.ExactKey).substr(0, slash), path, {},
                                      target.Name) ||
            target.Name.Path.empty())
            return false;
        target.Name.Value = row.WholeKey ? std::string() : row.ExactEntry;
        target.WholeKey = row.WholeKey;
        return true;
    }
    // Shown texts only: trimmed, as a list row's texts were always read.
    const size_t slash = row.Key.find('\\');
    if (row.Key.empty() || slash == std::string::npos) return false;
    const std::string root = Trim(std::string_view(row.Key).substr(0, slash));
    const std::string path = Trim(std::string_view(row.Key).substr(slash + 1));
    std::string entry = Trim(row.Entry);
    // An empty marker would turn every default-value row into a whole-key row.
    target.WholeKey = !keyEntryText.empty() && TextEquals(entry, Trim(keyEntryText));
    if (target.WholeKey) entry.clear();
    if (!TBackupTool::NameOfTexts(root, path, entry, target.Name) || target.Name.Path.empty())
        return false;
    return true;
}

bool KeyExists(const std::shared_ptr<RegistryStore>& store, std::string_view root,
               std::string_view path) {
    TFastRegistry reg(store);
    reg.SetRootKey(RootKeyFromText(root));
    return reg.OpenKeyReadOnly("\\" + std::string(path));
}

// The hive that really holds a row's key, so that a restore writes it back there.
class TRealKeys {
public:
    explicit TRealKeys(std::shared_ptr<RegistryStore> store) : store_(std::move(store)) {}

    TExactName Of(TExactName name) {
        if (EqualsIgnoreAsciiCase(name.Root, "HKEY_CLASSES_ROOT")) {
            // The merged view shows the user's class when there is one, else the machine's.
            const std::string path = "Software\\Classes\\" + name.Path;
            name.Root = KeyExists(store_, "HKEY_CURRENT_USER", path) ? "HKEY_CURRENT_USER"
                                                                     : "HKEY_LOCAL_MACHINE";
            name.Path = path;
        }
        if (EqualsIgnoreAsciiCase(name.Root, "HKEY_CURRENT_USER")) {
            const std::string& twin = UsersTwin();
            if (!twin.empty()) {
                name.Root = "HKEY_USERS";
                name.Path = twin + "\\" + name.Path;
            }
        }
        return name;
    }

private:
    // The current user's key below HKEY_USERS ("S-1-5-21-..."), looked for once.
    const std::string& UsersTwin() {
        if (!twinKnown_) {
            twinKnown_ = true;
            const std::string rooted = FindCurrentUserTwin(store_);
            const size_t slash = rooted.find('\\');
            if (slash != std::string::npos) twin_ = rooted.substr(slash + 1);
        }
        return twin_;
    }

    std::shared_ptr<RegistryStore> store_;
    bool twinKnown_ = false;
    std::string twin_;
};

// Whether the row's key (whole-key row) or value still exists. A row that names what is
// already gone has nothing to back up: it is not a failure, and nothing is left behind.
bool TargetExists(const std::shared_ptr<RegistryStore>& store, const TRowTarget& target,
                  std::string& reason) {
    try {
        TFastRegistry reg(store);
        reg.SetRootKey(RootKeyFromText(target.Real.Root));
        if (!reg.OpenKeyReadOnly("\\" + target.Real.Path)) {
            reason = "the key no longer exists";
            return false;
        }
        if (target.WholeKey) return true;
        std::uint32_t type = 0;
        RegBytes data;
        if (reg.GetValueExact(target.Real.Value, type, data)) return true;
        reason = "the value no longer exists";
        return false;
    } catch (const std::exception&) {
        return true; // unknown: let the backup decide
    }
}

// The value's text as the scanner read it; nullopt when the key or the value cannot be read.
std::optional<std::string> ReadValueText(const std::shared_ptr<RegistryStore>& store,
                                         const TExactName& value) {
    try {
        TFastRegistry reg(store);
        reg.SetRootKey(RootKeyFromText(value.Root));
        if (!reg.OpenKeyReadOnly("\\" + value.Path)) return std::nullopt;
        std::uint32_t type = 0;
        RegBytes data;
        if (!reg.GetValueExact(value.Value, type, data)) return std::nullopt;
        return reg.ReadStringExact(value.Value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

struct TRowResult {
    TFixOutcome Outcome = TFixOutcome::Skipped;
    std::string Reason;
};

TRowResult Left(const TBackupTool& tool, std::string_view what) {
    return {TFixOutcome::Left, std::string(what) + ": " + tool.FailureText()};
}

TRowResult FixWholeKey(TBackupTool& tool, const TRowTarget& target,
                       TRestorePointStep& restorePoint) {
    // A key whose backup is incomplete stays whole: nothing of it may go unsaved.
    if (!tool.BackupKey(target.Real)) return Left(tool, "not backed up");
    restorePoint.BeforeChange();
    if (!tool.RemoveKeyTree(target.Real)) return Left(tool, "not removed");
    return {TFixOutcome::Removed, {}};
}

// Values this run has rewritten, by entry name (ASCII case folded) and new text. The same
// value is often listed under two names (HKEY_CLASSES_ROOT and its HKEY_LOCAL_MACHINE
// mirror, HKEY_CURRENT_USER and its HKEY_USERS twin): once repaired under the first, it
// must not be backed up and "repaired" again under the second, or the backup would hold
// the new text after the old one and a restore would end on the new one.
using TRepairedValues = std::set<std::string>;

std::string RepairedValueId(std::string_view entry, std::string_view data) {
    std::string id = FoldCase(entry);
    id += '\0';
    id.append(data);
    return id;
}

// A key or value by its real name, case folded as the registry compares names: the same
// thing reached twice.
std::string HandledId(const TRowTarget& target) {
    std::string id = target.Real.Root + "\\" + target.Real.Path;
    if (!target.WholeKey) id += std::string(1, '\0') + target.Real.Value;
    return FoldCase(id);
}

// The folders searched for moved files and their index: handed in ready, or read on the
// first value row that searches.
class TLazyFolders {
public:
    explicit TLazyFolders(const TFixOptions& options) : options_(options) {}
    const TFolderFileIndex& Get() {
        if (options_.FolderIndex) return *options_.FolderIndex;
        if (!own_)
            own_.emplace(options_.RelocationFolders ? *options_.RelocationFolders
                                                    : ListUserFolderTree());
        return *own_;
    }

private:
    const TFixOptions& options_;
    std::optional<TFolderFileIndex> own_;
};

TRowResult FixValue(TBackupTool& tool, const TRowTarget& target, const TFixOptions& options,
                    const std::shared_ptr<RegistryStore>& store, TLazyFolders& lazyFolders,
                    std::string_view drives, TRepairedValues& repaired,
                    TRestorePointStep& restorePoint) {
    // Only a run that has repaired something needs the extra read.
    if (!repaired.empty()) {
        const std::optional<std::string> current = ReadValueText(store, target.Real);
        if (current && repaired.count(RepairedValueId(target.Real.Value, *current)))
            return {TFixOutcome::Together, "already repaired under another name"};
    }
    if (!tool.BackupValue(target.Real)) return Left(tool, "not backed up");
    const std::optional<std::string> data = ReadValueText(store, target.Real);
    if (!data) return {TFixOutcome::Left, "the value could not be read after its backup"};
    static const TRelocationParser parser{
        [](std::string_view d) { return CutToFirstPath(d, false); },
        [](std::string_view d) { return ExtractFileReference(d); },
    };
    const TFolderFileIndex& folders = lazyFolders.Get();
    const std::string newData =
        FindRelocatedFile(*data, options.FileCache, &folders.Folders(), drives, parser, &folders);
    restorePoint.BeforeChange();
    if (!newData.empty() && tool.RepairValue(target.Real, newData)) {
        repaired.insert(RepairedValueId(target.Real.Value, newData));
        return {TFixOutcome::Repaired, {}};
    }
    if (!tool.RemoveValue(target.Real)) return Left(tool, "not removed");
    return {TFixOutcome::Removed, {}};
}

std::string LastFolderName(const std::string& folder) {
    std::string_view path(folder);
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    const size_t slash = path.rfind('\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

TFixRow FixRowOf(const TNewItem& item) {
    TFixRow row;
    row.Key = item.Key;
    row.Entry = item.Entry;
    row.Exact = !item.ExactKey.empty();
    row.ExactKey = item.ExactKey;
    row.ExactEntry = item.ExactEntry;
    row.WholeKey = item.WholeKey;
    return row;
}

std::vector<TFixRow> FixRowsOf(const std::vector<TNewItem>& items) {
    std::vector<TFixRow> rows;
    rows.reserve(items.size());
    for (const TNewItem& item : items)
        rows.push_back(FixRowOf(item));
    return rows;
}

TFixSummary RunFix(const std::vector<TFixRow>& rows, const TFixOptions& options) {
    TFixSummary summary;
    const std::shared_ptr<RegistryStore> store =
        options.Store ? options.Store : DefaultRegistryStore();
    TBackupTool tool(store);
    tool.SetOfflineSource(options.OfflineSource);
    const std::string version =
        options.ProgramVersion.empty() ? std::string(TQ_VERSION) : options.ProgramVersion;
    summary.BackupBegun =
        tool.BeginBackup(options.BackupsDir, options.Description, "Tavenquist", version, 1);
    if (!summary.BackupBegun) {
        summary.ErrorText = tool.ErrorText();
        return summary;
    }
    summary.BackupFolder = tool.BackupFolder();
    summary.BackupId = LastFolderName(summary.BackupFolder);
    summary.EntriesFile = tool.EntriesFile();

    // Read once for all rows (on the first file looked for): the user's folder trees can be
    // large, and every row would otherwise test every folder.
    TLazyFolders folders(options);
    const std::string drives = options.DriveLetters ? *options.DriveLetters : GetFixedDrives(false);

    summary.Outcomes.reserve(rows.size());
    summary.Reasons.reserve(rows.size());
    summary.RealKeys.reserve(rows.size());
    TRepairedValues repaired;
    std::set<std::string> handled;
    // The keys this run removed whole (HandledId of a whole-key target): what lies below
    // one went with it.
    std::vector<std::string> removedKeys;
    auto belowRemovedKey = [&](const std::string& id) {
        for (const std::string& key : removedKeys)
            if (id.size() > key.size() && id.compare(0, key.size(), key) == 0 &&
                (id[key.size()] == '\\' || id[key.size()] == '\0'))
                return true;
        return false;
    };
    TRealKeys realKeys(store);
    std::string pointName = "Tavenquist: registry Fix";
    if (!options.Description.empty()) pointName += ": " + options.Description;
    TRestorePointStep restorePoint(options.RestorePoints, pointName, options.RestorePointOff);
    for (size_t i = 0; i < rows.size(); ++i) {
        TRowTarget target;
        TRowResult result{TFixOutcome::Skipped, "the row names no key below a root key"};
        std::string realKey;
        if (ParseRow(rows[i], options.KeyEntryText, target)) {
            target.Real = realKeys.Of(target.Name);
            if (target.Real.Root != target.Name.Root || target.Real.Path != target.Name.Path)
                realKey = target.Real.Root + "\\" + target.Real.Path;
            const std::string id = HandledId(target);
            std::string reason;
            if (handled.count(id)) {
                result = {TFixOutcome::Together, "already handled under another name"};
            } else if (belowRemovedKey(id)) {
                result = {TFixOutcome::Together, "removed with a key above it"};
            } else if (!TargetExists(store, target, reason)) {
                result = {TFixOutcome::Gone, reason};
            } else {
                result = target.WholeKey ? FixWholeKey(tool, target, restorePoint)
                                         : FixValue(tool, target, options, store, folders, drives,
                                                    repaired, restorePoint);
                if (result.Outcome == TFixOutcome::Repaired ||
                    result.Outcome == TFixOutcome::Removed)
                    handled.insert(id);
                if (result.Outcome == TFixOutcome::Removed && target.WholeKey)
                    removedKeys.push_back(id);
            }
        }
        summary.Outcomes.push_back(result.Outcome);
        summary.Reasons.push_back(result.Reason);
        summary.RealKeys.push_back(realKey);
        switch (result.Outcome) {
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
        case TFixOutcome::Together:
            ++summary.Together;
            break;
        }
        if (options.Progress) options.Progress(i + 1, rows.size());
    }
    summary.RestorePoint = restorePoint.Finish();
    return summary;
}

} // namespace tq
