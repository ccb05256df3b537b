#include "cli/ScanSetup.h"

#include <unordered_set>

#include "app/CleanerLanguage.h"
#include "app/IgnoreList.h"
#include "cli/CliCommands.h"
#include "cli/CliRegistry.h"
#include "cli/VolumeSetup.h"
#include "files/FileTools.h"
#include "files/IniFile.h"
#include "platform/Console.h"
#include "platform/DriveMap.h"
#include "platform/CaseFold.h"
#include "platform/System.h"
#include "platform/SystemRegistryStore.h"
#include "registry/FastRegistry.h"

namespace tq::cli {

namespace {

bool IsReadableFile(const std::string& path) {
    uint32_t attributes = platform::FileAttributesOf(path);
    return attributes != platform::kInvalidAttributes && !(attributes & platform::kAttrDirectory);
}

// The language file the program uses: the one named in Settings.dat when it is there,
// else English.lng, the fallback every installation has.
std::string DefaultLanguageFile(const TEnvironment& env) {
    std::string chosen = ReadIniString(env.SettingsFile, "Language", "File");
    if (!chosen.empty() && chosen.find_first_of("\\/:") == std::string::npos &&
        IsReadableFile(env.LanguagesDir + chosen))
        return env.LanguagesDir + chosen;
    return env.LanguagesDir + "English.lng";
}

// The Windows folder of an offline scan: the one asked for, else the one the loaded
// registry names as its own (an NT 4 or 2000 system keeps it in C:\WINNT), else
// the drive map's default. Only the Linux build has one to set.
void ChooseWindowsFolder(const TScanCommandLine& commandLine) {
    std::string folder = commandLine.WindowsFolder;
    if (folder.empty() && !commandLine.RegistryFiles.empty()) {
        TFastRegistry registry;
        if (registry.OpenKeyReadOnly(
                "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion"))
            folder = registry.ReadString("SystemRoot");
        const bool drivePath =
            folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
        if (!drivePath) folder.clear();
    }
    if (!folder.empty()) platform::SetWindowsFolder(folder);
}

// "HKEY_CURRENT_USER..." (or "HKCU...") under the profile's own name.
void RenameCurrentUser(std::string& key, std::string_view sid) {
    for (std::string_view root : {"HKEY_CURRENT_USER", "HKCU"})
        if (key.size() >= root.size() && EqualsIgnoreAsciiCase(key.substr(0, root.size()), root) &&
            (key.size() == root.size() || key[root.size()] == '\\')) {
            const std::string users = root.size() == 4 ? "HKU\\" : "HKEY_USERS\\";
            key = users + std::string(sid) + key.substr(root.size());
            return;
        }
}

// The well-known SID of the LocalSystem account.
constexpr std::string_view kSystemSid = "S-1-5-18";

} // namespace

const char* const kNoLiveRegistry =
    "tavenquist-cli: there is no live registry on this system (the Linux build scans a "
    "Windows registry from files): name one with --volume DIR (a Windows installation's "
    "volume), --hive FILE=ROOT (hive files) or --registry FILE.reg (exported .reg files)";

void NoteSystemAccount(TConsole& console) {
    if (platform::CurrentUserSid() != kSystemSid) return;
    console.Message("tavenquist-cli: running as SYSTEM: HKEY_CURRENT_USER is SYSTEM's own, so "
                    "the sections of the current user check SYSTEM's settings, not those of "
                    "the people who sign in (run as the signed-in user for those)");
}

int PrepareScan(const TScanCommandLine& commandLine, TConsole& console, TPreparedScan& scan) {
    // Everything read from files is read before --drive changes what drive letters mean.
    std::string error;
    if (!InitEnvironment(scan.Env, error)) {
        console.Message("tavenquist-cli: " + error);
        return kExitFailure;
    }
    const std::string languageFile = commandLine.LanguageFile.empty()
                                         ? DefaultLanguageFile(scan.Env)
                                         : CommandLinePath(commandLine.LanguageFile);
    if (!IsReadableFile(languageFile)) {
        console.Message(
            "tavenquist-cli: language file not found: " +
            (commandLine.LanguageFile.empty() ? languageFile : commandLine.LanguageFile));
        return kExitUsage;
    }
    TFileTools tools;
    ReadLanguageTexts(tools, languageFile, scan.Language);
    scan.KeysLabel = tools.ReadLanguageString(languageFile, "Cleaner status", "1");
    scan.ValuesLabel = tools.ReadLanguageString(languageFile, "Cleaner status", "2");
    scan.RowsLabel = tools.ReadLanguageString(languageFile, "Cleaner status", "3");

    if (!NamesRegistry(commandLine) && !platform::CreateSystemRegistryStore()) {
        console.Message(kNoLiveRegistry);
        return kExitUsage;
    }
    if (!commandLine.Volume.empty() || !commandLine.Hives.empty()) {
        if (int status = PrepareHiveRegistry(commandLine, console, scan); status != kExitOk)
            return status;
    }
    std::vector<std::string> notes;
    if (!commandLine.RegistryFiles.empty() &&
        !LoadRegistryFiles(commandLine.RegistryFiles, error, notes)) {
        console.Message("tavenquist-cli: " + error);
        return kExitUsage;
    }
    for (const std::string& note : notes)
        console.Message("tavenquist-cli: " + note);
    scan.IgnoreList = LoadIgnoreList(scan.Env.DataDir);

    scan.Request.Sections = SectionsToRun(commandLine);
    for (const std::string& root : commandLine.Roots) {
        TFastRegistry registry;
        if (!registry.OpenKeyReadOnly(root)) {
            console.Message("tavenquist-cli: registry key not found: " + root);
            return kExitUsage;
        }
        scan.Request.Roots.push_back(registry.FullPath()); // the root's long name, as shown
    }
    scan.Request.Options.IgnoreList = &scan.IgnoreList;
    // Someone waiting at a console wants the result soon; the window's scans run at idle
    // priority to keep it responsive, which --idle asks for here.
    scan.Request.Options.IdlePriority = commandLine.Idle;
    scan.Request.Language = MakeCleanerLanguage(scan.Language);

    for (const platform::DriveMapping& drive : commandLine.Drives)
        platform::MapDrive(drive.letter, drive.hostFolder, drive.type);
    ChooseWindowsFolder(commandLine);
    return kExitOk;
}

TScanTotals RunPreparedScan(const TPreparedScan& scan, TConsole& console,
                            const std::function<void(const TNewItem&)>& onRow) {
    if (scan.UserPasses.empty()) return RunOneScan(scan, console, onRow);
    // Each profile in turn: machine-wide rows come again with every pass and are reported
    // once.
    std::unordered_set<std::string> reported;
    TScanTotals totals;
    // Walks of HKEY_LOCAL_MACHINE, HKEY_USERS (every profile is mounted there in each pass)
    // and HKEY_CURRENT_CONFIG read the same keys whichever profile is current: the first
    // pass alone runs them, which saves most of every later pass.
    TScanRequest later = scan.Request;
    std::erase_if(later.Sections, [](std::int32_t section) {
        return section == 1 || section == 2 || section == 5;
    });
    for (const std::string& sid : scan.UserPasses) {
        scan.SelectUser(sid);
        const TScanRequest& request = sid == scan.UserPasses.front() ? scan.Request : later;
        const TScanTotals pass = RunRequest(scan, request, console, [&](const TNewItem& found) {
            TNewItem item = found;
            for (std::string* key : {&item.Key, &item.SourceKey, &item.DisplayKey, &item.ExactKey})
                RenameCurrentUser(*key, sid);
            if (reported.insert(ItemIdentity(item)).second) onRow(item);
        });
        totals.Keys += pass.Keys;
        totals.Values += pass.Values;
        totals.ElapsedMs += pass.ElapsedMs;
        if (pass.Stopped) {
            // An interrupt ends every pass still to come.
            totals.Stopped = true;
            break;
        }
    }
    totals.Rows = static_cast<decltype(totals.Rows)>(reported.size());
    return totals;
}

TScanTotals RunOneScan(const TPreparedScan& scan, TConsole& console,
                       const std::function<void(const TNewItem&)>& onRow) {
    return RunRequest(scan, scan.Request, console, onRow);
}

TScanTotals RunRequest(const TPreparedScan& scan, const TScanRequest& request, TConsole& console,
                       const std::function<void(const TNewItem&)>& onRow) {
    TScanController controller;
    // Ctrl+C (or a closed console window) stops the scanners instead of the process: the
    // rows written so far stay whole and the command says it was interrupted.
    platform::CatchInterrupts();
    const TScanTotals totals = controller.Run(
        request,
        [&](const TScanTotals& progress) {
            console.ShowProgress(scan.KeysLabel + " " + std::to_string(progress.Keys) + "  " +
                                 scan.ValuesLabel + " " + std::to_string(progress.Values) + "  " +
                                 scan.RowsLabel + " " + std::to_string(progress.Rows));
        },
        [] { return platform::InterruptRequested(); });
    console.ClearProgress();
    // Rows are written once the scan is over: a later finding may still change a row
    // (a more specific problem) or take it into a whole-key row.
    for (const TNewItem& row : controller.Rows())
        onRow(row);
    return totals;
}

} // namespace tq::cli
