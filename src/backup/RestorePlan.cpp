#include "backup/RestorePlan.h"

#include "backup/BackupBlocks.h"
#include "backup/RestoreCheck.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/PathFunctions.h"
#include "platform/System.h"

namespace tq {

namespace {

constexpr std::string_view kEntriesName = "Entries.reg";
constexpr std::string_view kCopyName = "Restore.reg";

// A backup as it is on disk now.
struct TInspection {
    TBackupInfo Info;
    bool HasEntries = false;
    std::string EntriesFile;
    std::string Bytes;
    std::string ReadError;
    TBlockCheck Blocks;
};

TInspection Inspect(const TBackupInfo& backup) {
    TInspection in;
    in.Info = TBackupCatalog::ReadInfo(backup.Folder);
    in.EntriesFile = in.Info.Folder + std::string(kEntriesName);
    in.HasEntries = SafeFileExists(in.EntriesFile);
    if (!in.HasEntries) return in;
    if (!platform::ReadWholeFile(in.EntriesFile, in.Bytes)) {
        in.ReadError = "its file " + in.EntriesFile + " cannot be read";
        return in;
    }
    in.Blocks = CheckBackupBlocks(DecodeRegFileText(in.Bytes));
    // With trailers the blocks themselves say what is complete: the cut-off end that a
    // failed write could not remove is a torn last block, left out without harm.
    if (in.Blocks.HasTrailers) in.Info.Incomplete = false;
    return in;
}

std::string DamagedBlocksText(const TBlockCheck& blocks) {
    const size_t complete = blocks.CompleteCount();
    return "it is damaged: " + blocks.LeftOutText() + " (ask for it explicitly to restore the " +
           std::to_string(complete) + (complete == 1 ? " complete block" : " complete blocks") +
           " it holds)";
}

// Why the restore may not go ahead with that permission; empty when it may.
std::string Refusal(const TInspection& in, const TRestorePermission& permission) {
    std::string refusal = TBackupCatalog::RestoreRefusal(in.Info, permission);
    if (refusal.empty() && in.Blocks.DamagedElsewhere() && !permission.Incomplete)
        refusal = DamagedBlocksText(in.Blocks);
    return refusal;
}

// The copy that holds just the complete blocks, in the file's own encoding, beside the
// backup (where an elevated registry editor can read it) or, when the backup folder cannot
// be written, in the temporary folder. Empty when neither can be written.
std::string WriteCopy(const TInspection& in, const std::string& bytes) {
    const std::string beside = in.Info.Folder + std::string(kCopyName);
    if (platform::WriteWholeFile(beside, bytes)) return beside;
    std::string folder = in.Info.Folder;
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    const std::string temp = platform::TempFolder() + "Tavenquist restore " +
                             folder.substr(folder.find_last_of('\\') + 1) + ".reg";
    if (platform::WriteWholeFile(temp, bytes)) return temp;
    return {};
}

} // namespace

TRestorePermission RestoreNeeds(const TBackupInfo& backup, std::string& why) {
    const TInspection in = Inspect(backup);
    TRestorePermission needed;
    needed.Offline = in.Info.Offline;
    needed.Incomplete = in.Info.Damaged || in.Info.Incomplete || in.Blocks.DamagedElsewhere();
    why.clear();
    // Each refusal in turn, the ones before it granted.
    for (const TRestorePermission& granted :
         {TRestorePermission{}, TRestorePermission{.Offline = true}}) {
        const std::string reason = Refusal(in, granted);
        if (!reason.empty() && why.find(reason) == std::string::npos)
            why += (why.empty() ? "" : "\n") + reason;
    }
    return needed;
}

TRestorePlan PlanRestore(const TBackupInfo& backup, const TRestorePermission& permission) {
    TRestorePlan plan;
    const TInspection in = Inspect(backup);
    plan.Error = Refusal(in, permission);
    if (!plan.Error.empty()) return plan;
    // Nothing was backed up into it: there is nothing to bring back.
    if (!in.HasEntries) return plan;
    if (!in.ReadError.empty()) {
        plan.Error = in.ReadError;
        return plan;
    }
    if (in.Blocks.HasTrailers) {
        plan.Notice = in.Blocks.LeftOutText();
        // Nothing complete: the one item begun was never changed.
        if (in.Blocks.CompleteCount() == 0) return plan;
    }
    if (!in.Blocks.HasTrailers || in.Blocks.LeftOutCount() == 0) {
        if (!ParseBackupEntries(in.Bytes, in.EntriesFile, plan.Content, plan.Error)) return plan;
        plan.ImportFile = in.EntriesFile;
        plan.Import = true;
        return plan;
    }
    const std::string text = in.Blocks.CompleteText();
    const bool wide = in.Bytes.size() >= 2 && static_cast<unsigned char>(in.Bytes[0]) == 0xFF &&
                      static_cast<unsigned char>(in.Bytes[1]) == 0xFE;
    const std::string bytes = wide ? EncodeRegFileText(text) : text;
    plan.ImportFile = WriteCopy(in, bytes);
    if (plan.ImportFile.empty()) {
        plan.Error = "the copy of its complete blocks cannot be written";
        return plan;
    }
    plan.TemporaryCopy = true;
    if (!ParseBackupEntries(bytes, plan.ImportFile, plan.Content, plan.Error)) {
        EndRestore(plan);
        return plan;
    }
    plan.Import = true;
    return plan;
}

void EndRestore(const TRestorePlan& plan) {
    if (plan.TemporaryCopy && !plan.ImportFile.empty()) SafeDeleteFile(plan.ImportFile);
}

} // namespace tq
