// tavenquist-cli fix: a scan, then Fix of all its rows or of the rows a saved TSV list
// names. Every key and value goes into a new backup before it is changed.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/RestorePointSetting.h"
#include "backup/FixRunner.h"
#include "cli/CliCommands.h"
#include "cli/CliRegistry.h"
#include "cli/Console.h"
#include "cli/RowFormat.h"
#include "cli/RowsFile.h"
#include "cli/RunLog.h"
#include "cli/ScanArguments.h"
#include "cli/ScanSetup.h"
#include "cli/VolumeSetup.h"
#include "platform/CaseFold.h"
#include "files/FileExistence.h"
#include "files/FileSystemCache.h"
#include "files/TextFunctions.h"
#include "platform/Console.h"
#include "platform/System.h"
#include "platform/SystemRestore.h"
#include "registry/RegistryStores.h"

namespace tq::cli {

namespace {

const char* const kFixUsage =
    "usage: tavenquist-cli fix (--all | --rows FILE) [options]\n"
    "\n"
    "Scans the registry as 'scan' does, then fixes the chosen rows. Each key and value is\n"
    "first written to a new backup in the Backups folder, then deleted; a value whose file\n"
    "has moved is rewritten to the file's new place instead. 'backups restore ID' undoes it.\n"
    "\n"
    "  --all                  fix every row the scan finds\n"
    "  --rows FILE            fix only the rows FILE lists, as 'scan --format tsv' writes\n"
    "                         them: the exact key and entry (fields 6 to 8) and the problem\n"
    "                         must match a row of this scan (a list without exact names:\n"
    "                         key, entry and problem as shown)\n"
    "  --description TEXT     the backup's description, shown by 'backups list'\n"
    "  --deep, --section N, --root KEY, --registry FILE.reg, --volume DIR, --hive FILE=ROOT,\n"
    "  --user NAME|SID, --drive X=DIR[:TYPE], --lang FILE, --idle\n"
    "                         choose what is scanned, as for 'scan'; with --registry only\n"
    "                         the loaded copy is changed (the backup is still written)\n"
    "  --no-restore-point     do not ask Windows for a System Restore point first (also\n"
    "                         off when Data\\Settings.dat says [Fix] RestorePoint=0)\n"
    "  --log FILE             append the rows found, what was done to each and the\n"
    "                         backup's ID, with the date and time, to FILE\n"
    "  -h, --help             this text\n"
    "\n"
    "With --volume or --hive (Linux build) the hive files themselves are changed, after all\n"
    "rows, each written to a temporary file that replaces it. Refused, changing nothing: a\n"
    "hive Windows did not close cleanly, a hibernated volume (or one left by Fast Startup)\n"
    "and a read-only mount. Each hive file is copied into the backup folder before its\n"
    "first change; a key holding a value over 16 KB is left (it cannot be written back\n"
    "exactly).\n"
    "\n"
    "Before the first change to the live registry (Windows build) Fix asks Windows for a\n"
    "System Restore point, and ends it after the last change. The summary says whether one\n"
    "was made, was not made because a recent one exists (Windows makes at most one a day),\n"
    "or is unavailable, and why. Fix goes on with its own backup in every case.\n"
    "\n"
    "Prints one line per row (repaired, removed, gone, left or skipped, then key and entry,\n"
    "and why for a row that was not changed), the totals and the backup's ID. A left row\n"
    "keeps its registry data and counts neither as repaired nor as removed.\n"
    "\n"
    "With --registry the backup is marked as made from files: 'backups restore' does not\n"
    "import it into the live registry unless asked to with --allow-offline.\n"
    "\n"
    "Exit status: 0 when every chosen row was repaired, removed or was already gone; 1 when\n"
    "a row was left unchanged, a listed row was not found by the scan, or the backup could\n"
    "not be made (nothing is then changed); 2 on bad usage or input.\n";

struct TFixCommandLine {
    bool All = false;
    std::string RowsFile;
    std::string Description;
    bool NoRestorePoint = false;
    TScanCommandLine Scan;
};

bool ParseFixArguments(const TCommandArgs& args, TFixCommandLine& result, std::string& error) {
    TCommandArgs scanArgs;
    bool rowsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool missing = false;
        if (arg == "--all") {
            result.All = true;
        } else if (arg == "--no-restore-point") {
            result.NoRestorePoint = true;
        } else if (TakeOption(args, i, "--rows", result.RowsFile, missing)) {
            rowsGiven = true;
        } else if (TakeOption(args, i, "--description", result.Description, missing)) {
        } else if (arg == "--format" || arg.rfind("--format=", 0) == 0 || arg == "--exit-code" ||
                   arg == "--summary" || arg.rfind("--summary=", 0) == 0) {
            error = "unknown option '" + arg + "'";
            return false;
        } else {
            scanArgs.push_back(arg);
        }
        if (missing) {
            error = "option '" + arg + "' needs a value";
            return false;
        }
    }
    if (!ParseScanArguments(scanArgs, result.Scan, error)) return false;
    if (result.Scan.Help) return true;
    if (result.All == rowsGiven) {
        error = "needs either --all or --rows FILE";
        return false;
    }
    if (rowsGiven && result.RowsFile.empty()) {
        error = "--rows needs a file name";
        return false;
    }
    for (unsigned char c : result.Description)
        if (c < 0x20 || c == 0x7F) {
            error = "--description must be one line of text";
            return false;
        }
    return true;
}

// What a row of an older list (shown texts only) names.
std::string ShownIdentity(std::string_view key, std::string_view entry, std::string_view problem) {
    return FoldCase(key) + '\t' + FoldCase(entry) + '\t' + std::string(problem);
}

// What a row names exactly: its exact key and entry (registry names ignore case, never
// blanks), whether it is the whole key, and its problem.
std::string ExactIdentity(std::string_view exactKey, std::string_view exactEntry, bool wholeKey,
                          std::string_view problem) {
    return FoldCase(exactKey) + '\0' + FoldCase(exactEntry) + '\0' + (wholeKey ? "k" : "v") + '\0' +
           std::string(problem);
}

// The scan's rows that the listed rows name, in the list's order, each once. Listed rows
// the scan did not find are reported and counted. A row of an older list that fits several
// rows of this scan (names that differ only in blanks look alike) is not guessed at.
std::vector<TNewItem> ChooseListedRows(const std::vector<TListedRow>& listed,
                                       const std::vector<TNewItem>& found, TConsole& console,
                                       const std::string& fileName, int& notFound) {
    std::unordered_map<std::string, const TNewItem*> byExact;
    std::unordered_map<std::string, std::vector<const TNewItem*>> byShown;
    for (const TNewItem& item : found) {
        byExact.emplace(ExactIdentity(item.ExactKey, item.ExactEntry, item.WholeKey, item.Problem),
                        &item);
        byShown[ShownIdentity(item.Key, item.Entry, item.Problem)].push_back(&item);
    }
    std::unordered_set<const TNewItem*> taken;
    std::vector<TNewItem> chosen;
    for (const TListedRow& row : listed) {
        const TNewItem* match = nullptr;
        std::string why = "not found by this scan";
        if (row.Exact) {
            auto it = byExact.find(
                ExactIdentity(row.ExactKey, row.ExactEntry, row.WholeKey, row.Problem));
            if (it != byExact.end()) match = it->second;
        } else {
            auto it = byShown.find(ShownIdentity(row.Key, row.Entry, row.Problem));
            if (it != byShown.end() && it->second.size() == 1) match = it->second.front();
            if (it != byShown.end() && it->second.size() > 1)
                why = "fits " + std::to_string(it->second.size()) +
                      " rows of this scan whose names differ only in what is not shown; list "
                      "the rows again with 'scan --format tsv', which adds their exact names";
        }
        if (!match) {
            // Already fixed, or found by another kind of scan: nothing of it is touched.
            console.Message("tavenquist-cli: " + fileName + " line " + std::to_string(row.Line) +
                            ": " + why + ": " + row.Key + " | " + row.Entry);
            ++notFound;
            continue;
        }
        if (!taken.insert(match).second) continue; // listed twice
        chosen.push_back(*match);
    }
    return chosen;
}

const char* OutcomeWord(TFixOutcome outcome) {
    switch (outcome) {
    case TFixOutcome::Repaired:
        return "repaired";
    case TFixOutcome::Removed:
        return "removed";
    case TFixOutcome::Left:
        return "left";
    case TFixOutcome::Skipped:
        return "skipped";
    case TFixOutcome::Gone:
        return "gone";
    case TFixOutcome::Together:
        return "with another row";
    }
    return "?";
}

// Language texts break lines with CR LF; the console stream adds its own CR.
std::string ConsoleLines(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// The fix after its command line was read: every outcome also goes to the log.
int RunParsedFix(const TFixCommandLine& commandLine, TConsole& console, TRunLog& log) {
    std::string error;

    // The list is read before anything is scanned, so a bad list costs nothing.
    std::vector<TListedRow> listed;
    if (!commandLine.RowsFile.empty()) {
        std::string bytes;
        if (!platform::ReadWholeFile(CommandLinePath(commandLine.RowsFile), bytes)) {
            console.Message("tavenquist-cli: cannot read the rows file " + commandLine.RowsFile);
            return kExitUsage;
        }
        if (!ParseRowsText(bytes, listed, error)) {
            console.Message("tavenquist-cli: " + commandLine.RowsFile + " " + error);
            return kExitUsage;
        }
    }

    TPreparedScan scan;
    if (int status = PrepareScan(commandLine.Scan, console, scan); status != kExitOk) return status;
    // Hive files are checked before the scan: a volume that may not be written costs nothing.
    const bool hiveFiles = !commandLine.Scan.Volume.empty() || !commandLine.Scan.Hives.empty();
    if (hiveFiles) {
        if (int status = BeginHiveFix(scan.Env.BackupsDir, console); status != kExitOk)
            return status;
    }
    // Moved files are also looked up in the file cache, when there is a readable one.
    TFileSystemCache fileCache;
    bool haveCache = false;
    if (SafeFileExists(scan.Env.FileCacheFile)) {
        try {
            fileCache.LoadFromFile(scan.Env.FileCacheFile, 0);
            haveCache = true;
        } catch (const std::exception& e) {
            console.Message(std::string("tavenquist-cli: the file cache is not used: ") + e.what());
        }
    }

    std::vector<TNewItem> found;
    const TScanTotals scanned = RunPreparedScan(scan, console, [&](const TNewItem& item) {
        found.push_back(item);
        log.Line("found | " + FormatRowText(item));
    });
    if (scanned.Stopped) {
        console.Message("tavenquist-cli: scan interrupted: nothing was changed");
        log.Line("scan interrupted: nothing was changed");
        return kExitInterrupted;
    }
    // From here an interrupt ends the process as usual: every change is backed up first,
    // block by block, so a fix cut short loses nothing.
    platform::ReleaseInterrupts();
    int notFound = 0;
    const std::vector<TNewItem> chosen =
        commandLine.All ? found
                        : ChooseListedRows(listed, found, console, commandLine.RowsFile, notFound);
    if (chosen.empty()) {
        std::printf("nothing to fix\n");
        log.Line("nothing to fix");
        return notFound > 0 ? kExitFailure : kExitOk;
    }

    TFixOptions options;
    options.BackupsDir = scan.Env.BackupsDir;
    options.Description = commandLine.Description;
    options.KeyEntryText = scan.Language.KeyEntryText;
    options.FileCache = haveCache ? &fileCache : nullptr;
    options.OfflineSource = !commandLine.Scan.RegistryFiles.empty() || hiveFiles;
    // A restore point covers the live registry only: a copy (.reg files, hive files) has none.
    if (!options.OfflineSource) {
        if (commandLine.NoRestorePoint || !RestorePointWanted(scan.Env.SettingsFile))
            options.RestorePointOff = true;
        else
            options.RestorePoints = platform::SystemRestoreOfThisSystem();
    }
    options.Progress = [&](size_t done, size_t total) {
        if (done % 100 == 0 || done == total)
            console.ShowProgress(std::to_string(done) + " / " + std::to_string(total));
    };
    const TFixSummary summary = RunFix(FixRowsOf(chosen), options);
    console.ClearProgress();
    // The hive files are written once, after every row: each file at once, or not at all.
    const int written = hiveFiles && summary.BackupBegun ? EndHiveFix(console) : kExitOk;
    if (!summary.BackupBegun) {
        console.Message("tavenquist-cli: nothing was changed: the backup could not be made: " +
                        summary.ErrorText);
        return kExitFailure;
    }
    for (size_t i = 0; i < chosen.size() && i < summary.Outcomes.size(); ++i) {
        // The reason of a row that was not changed, after the row itself.
        const std::string& reason = summary.Reasons[i];
        const std::string line = std::string(OutcomeWord(summary.Outcomes[i])) + " | " +
                                 chosen[i].Key + " | " + chosen[i].Entry +
                                 (reason.empty() ? "" : " | " + reason);
        std::printf("%s\n", line.c_str());
        log.Line(line);
    }
    std::printf("%s\n", ConsoleLines(FormatPlaceholders(scan.Language.FixSummary,
                                                        std::to_string(summary.Repaired),
                                                        std::to_string(summary.Removed)))
                            .c_str());
    const std::string restorePoint = RestorePointSummary(summary.RestorePoint, scan.Language);
    if (!restorePoint.empty()) {
        std::printf("%s\n", ConsoleLines(restorePoint).c_str());
        log.Line(ConsoleLines(restorePoint));
    }
    // Only what someone else removed between the scan and now is "already gone".
    if (summary.Gone > 0) std::printf("Already gone: %d\n", summary.Gone);
    if (summary.Left > 0) std::printf("Left unchanged: %d\n", summary.Left);
    if (summary.Skipped > 0) std::printf("Skipped (no key named): %d\n", summary.Skipped);
    std::printf("Backup: %s (%s)\n", summary.BackupId.c_str(), summary.BackupFolder.c_str());
    log.Line("repaired " + std::to_string(summary.Repaired) + ", removed " +
             std::to_string(summary.Removed) + ", gone " + std::to_string(summary.Gone) +
             ", left " + std::to_string(summary.Left) + ", skipped " +
             std::to_string(summary.Skipped) + "; backup " + summary.BackupId + " (" +
             summary.BackupFolder + ")");
    std::fflush(stdout);
    if (!commandLine.Scan.RegistryFiles.empty())
        console.Message("tavenquist-cli: only the registry loaded from the .reg files was "
                        "changed, in memory");
    return summary.Left > 0 || summary.Skipped > 0 || notFound > 0 || written != kExitOk
               ? kExitFailure
               : kExitOk;
}

} // namespace

int RunFixCommand(const TCommandArgs& args) {
    TFixCommandLine commandLine;
    std::string error;
    if (!ParseFixArguments(args, commandLine, error)) return UsageError("fix", error);
    if (commandLine.Scan.Help) {
        std::fputs(kFixUsage, stdout);
        return kExitOk;
    }
    TConsole console;
    TRunLog log;
    if (!log.Open(commandLine.Scan.LogFile, error)) {
        console.Message("tavenquist-cli: " + error);
        return kExitUsage;
    }
    log.Line("fix started");
    NoteSystemAccount(console);
    const int status = RunParsedFix(commandLine, console, log);
    for (const std::string& message : console.Messages())
        log.Line(message);
    log.Line("fix ended: exit status " + std::to_string(status));
    // Everything is written: a closed console window may now end the process.
    if (status == kExitInterrupted) platform::InterruptHandled();
    return status;
}

} // namespace tq::cli
