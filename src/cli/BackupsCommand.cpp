// tavenquist-cli backups: the backup manager on the console. Every backup is named by its
// folder's name below the Backups folder (its ID, such as 00001A).

#include <cstdio>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "backup/BackupCatalog.h"
#include "backup/BackupRestorer.h"
#include "backup/RestorePlan.h"
#include "cli/VolumeSetup.h"
#include "cli/CliCommands.h"
#include "cli/Console.h"
#include "platform/CaseFold.h"
#include "platform/System.h"
#include "registry/RegFile.h"

namespace tq::cli {

namespace {

// Printed whole on standard output when the action is --help or -h; every UsageError below points
// the user here through its "try ... --help" hint.
const char* const kBackupsUsage =
    "usage: tavenquist-cli backups list [--volume DIR [--backups PATH]]\n"
    "       tavenquist-cli backups view ID\n"
    "       tavenquist-cli backups restore [--allow-offline] [--allow-incomplete]\n"
    "                                      [--volume DIR [--backups PATH]] [--user NAME|SID]\n"
    "                                      ID...\n"
    "       tavenquist-cli backups remove ID...\n"
    "\n"
    "list     one line per backup: ID, date and description, separated by tabs, and\n"
    "         \"offline\", \"incomplete\" or \"damaged\" after another tab for such a backup\n"
    "view     prints the registry data the backup holds (its Entries.reg) as text\n"
    "restore  imports each backup's Entries.reg with the registry editor, waiting for it\n"
    "         (Windows asks for administrator rights, which the registry editor needs);\n"
    "         only entries whose check line proves them complete are imported, and a\n"
    "         notice says what was left out\n"
    "remove   deletes each backup folder with everything in it\n"
    "\n"
    "  --allow-offline     restore a backup made by 'fix --registry' from exported .reg\n"
    "                      files: without it such a backup is not imported into the live\n"
    "                      registry, whose keys it never came from\n"
    "  --allow-incomplete  restore what is complete of a backup that is damaged beyond a\n"
    "                      cut-off last entry (or, made by an older version, whose\n"
    "                      writing failed part-way), or that has no usable Index.dat\n"
    "\n"
    "A backup made by 'fix --volume' or 'fix --hive' (Linux build) is restored into the\n"
    "hive files it was made from, through the same checks as the fix, never into a live\n"
    "registry; each hive file is copied into the backup folder again before it changes.\n"
    "  --user NAME|SID     the profile HKEY_CURRENT_USER stands for in such a backup\n"
    "                      (default: the one Index.dat names)\n"
    "  --volume DIR        (Linux build) the backups that the program installed on the\n"
    "                      Windows volume mounted at DIR keeps (found through its\n"
    "                      uninstall entry or in Program Files), listed, or restored into\n"
    "                      that Windows' hive files: for a Windows that no longer starts\n"
    "                      after a Fix made on it\n"
    "  --backups PATH      with --volume: that Backups folder (a host path)\n"
    "\n"
    "Exit status: 0 on success, 1 when a backup could not be read, restored or removed,\n"
    "2 on bad usage or an unknown ID (nothing is then done).\n";

// The backup's ID: the last component of its folder.
std::string IdOf(const TBackupInfo& backup) {
    // Drops one trailing backslash, then keeps what follows the last one: "...\Backups\00001A\"
    // gives "00001A". With no backslash at all, npos + 1 wraps to 0 and the whole text is
    // returned.
    std::string folder = backup.Folder;
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder.substr(folder.find_last_of('\\') + 1);
}

// The listed backups the IDs name, in the order given. An ID is only ever matched against
// the folders found, so no text from the command line becomes part of a path.
bool FindBackups(const std::vector<TBackupInfo>& backups, const TCommandArgs& ids,
                 std::vector<TBackupInfo>& found, std::string& error) {
    // Every ID must match a listed folder, compared without regard to ASCII case. The first
    // unknown ID stops the search with false, even if found already holds earlier matches. An ID
    // given twice is pushed twice.
    for (const std::string& id : ids) {
        const TBackupInfo* match = nullptr;
        // No break: if several folder names fold to the same ID, the last one listed wins.
        for (const TBackupInfo& backup : backups)
            if (EqualsIgnoreAsciiCase(IdOf(backup), id)) match = &backup;
        if (!match) {
            error = "no backup with the ID '" + id + "'";
            return false;
        }
        found.push_back(*match);
    }
    return true;
}

// One tab-separated line per backup. Any marks are joined by commas in a fourth column, so an
// offline, damaged backup prints "ID, tab, date, tab, description, tab, offline,damaged".
int List(const TBackupCatalog& catalog) {
    for (const TBackupInfo& backup : catalog.List()) {
        std::string marks;
        if (backup.Offline) marks += "offline";
        if (backup.Incomplete) marks += marks.empty() ? "incomplete" : ",incomplete";
        if (backup.Damaged) marks += marks.empty() ? "damaged" : ",damaged";
        std::printf("%s\t%s\t%s%s\n", IdOf(backup).c_str(), backup.DateText.c_str(),
                    backup.Description.c_str(), marks.empty() ? "" : ("\t" + marks).c_str());
    }
    return kExitOk;
}

// Folder is joined to "Entries.reg" without adding a separator, so it must already end in one. A
// file that cannot be read gives exit status 1.
int View(const TBackupInfo& backup, TConsole& console) {
    std::string bytes;
    if (!platform::ReadWholeFile(backup.Folder + "Entries.reg", bytes)) {
        console.Message("tavenquist-cli: backup " + IdOf(backup) + " holds no registry data");
        return kExitFailure;
    }
    // Lines end in LF here; standard output in text mode gives a console its own line ends.
    std::string text;
    // Every CR is dropped, so CRLF and lone CR both become plain LF for text-mode output.
    for (char c : DecodeRegFileText(bytes))
        if (c != '\r') text += c;
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Ensures the printed text ends with a line break even when the file's last line had none.
    if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
    return kExitOk;
}

} // namespace

// Options and IDs are parsed and checked before anything touches the disk. Only then is the
// environment opened, the catalog read and every ID resolved. Each chosen backup is then acted on
// in turn.
int RunBackupsCommand(const TCommandArgs& args) {
    if (args.empty()) return UsageError("backups", "needs 'list', 'view', 'restore' or 'remove'");
    const std::string& action = args[0];
    if (action == "--help" || action == "-h") {
        std::fputs(kBackupsUsage, stdout);
        return kExitOk;
    }
    TCommandArgs ids;
    TRestorePermission permission;
    std::string user;    // the profile HKEY_CURRENT_USER stands for in a hive backup
    std::string volume;  // backups of the program installed on this Windows volume
    std::string backups; // ... in this folder of it
    // --volume and --backups are taken only by restore and list; for view or remove they fall
    // through to the unknown-option branch.
    const bool onVolume = action == "restore" || action == "list";
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        const std::string& arg = *it;
        // An option that needs a value but comes last, such as a trailing "--user", skips its
        // branch and is reported below as an unknown option.
        if (action == "restore" && arg == "--user" && it + 1 != args.end()) {
            user = *++it;
        } else if (onVolume && arg == "--volume" && it + 1 != args.end()) {
            volume = *++it;
        } else if (onVolume && arg == "--backups" && it + 1 != args.end()) {
            backups = *++it;
        } else if (action == "restore" && arg == "--allow-offline") {
            permission.Offline = true;
        } else if (action == "restore" && arg == "--allow-incomplete") {
            permission.Incomplete = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("backups", "unknown option '" + arg + "'");
        } else {
            ids.push_back(arg);
        }
    }
    if (action == "list") {
        if (!ids.empty()) return UsageError("backups", "list takes no ID");
    } else if (action == "view") {
        if (ids.size() != 1) return UsageError("backups", "view needs one backup ID");
    } else if (action == "restore" || action == "remove") {
        if (ids.empty()) return UsageError("backups", action + " needs a backup ID");
    } else {
        return UsageError("backups", "unknown subcommand '" + action + "'");
    }

    // These checks come after the subcommand check, so an unknown subcommand is reported first.
    if (!backups.empty() && volume.empty())
        return UsageError("backups", "--backups goes with --volume");
    if (!volume.empty() && !HiveFilesSupported())
        return UsageError("backups", "--volume is for the Linux build");

    TConsole console;
    TEnvironment env;
    std::string error;
    if (!InitEnvironment(env, error)) {
        console.Message("tavenquist-cli: " + error);
        return kExitFailure;
    }
    std::string backupsDir = env.BackupsDir;
    if (!volume.empty()) {
        // An empty result from VolumeBackupsFolder ends the command with status 1; no message is
        // printed here.
        backupsDir = VolumeBackupsFolder(volume, backups, console);
        if (backupsDir.empty()) return kExitFailure;
    }
    TBackupCatalog catalog(backupsDir);
    if (action == "list") return List(catalog);

    std::vector<TBackupInfo> chosen;
    // All IDs are resolved before any backup is touched, so one unknown ID gives status 2 and
    // nothing is restored or removed.
    if (!FindBackups(catalog.List(), ids, chosen, error)) {
        console.Message("tavenquist-cli: " + error);
        return kExitUsage;
    }
    // The count check above guarantees exactly one chosen backup here.
    if (action == "view") return View(chosen.front(), console);

    // Stays 0 only if every backup succeeds; a failure sets 1 but the loop goes on with the
    // remaining IDs.
    int status = kExitOk;
    for (const TBackupInfo& backup : chosen) {
        const std::string id = IdOf(backup);
        // With --volume, or for a backup that IsHiveBackup recognises, the backup goes into hive
        // files and never through RestoreBackup. Only the Incomplete permission is passed on this
        // path.
        if (action == "restore" && (!volume.empty() || IsHiveBackup(backup.Folder))) {
            // Made from hive files, or asked for: written into them, never into a live
            // registry. What is complete is checked as for a restore into a registry.
            const int restored =
                volume.empty()
                    ? RestoreHiveBackup(backup.Folder, user, permission.Incomplete, console)
                    : RestoreBackupIntoVolume(backup.Folder, volume, user, permission.Incomplete,
                                              console);
            if (restored == kExitOk) {
                std::printf("restored %s into its hive files\n", id.c_str());
            } else {
                console.Message("tavenquist-cli: backup " + id + " was not restored");
                status = kExitFailure;
            }
        } else if (action == "restore") {
            // Restored only when the editor ended well and the registry reads back what
            // the backup holds (an editor may end with 0 having imported nothing).
            const TRestoreOutcome outcome = RestoreBackup(catalog, {backup, permission}, 0);
            if (outcome.Restored) {
                std::printf("restored %s\n", id.c_str());
                if (!outcome.Notice.empty())
                    console.Message("tavenquist-cli: backup " + id + ": " + outcome.Notice +
                                    "; everything else was restored");
            } else {
                std::string why;
                // RestoreNeeds tells which permissions the backup calls for. The hint suggests
                // only the flags that were not already given, e.g. an offline backup restored
                // without --allow-offline gets "tavenquist-cli backups restore --allow-offline
                // 00001A".
                const TRestorePermission needed = RestoreNeeds(backup, why);
                std::string flag;
                if (needed.Offline && !permission.Offline) flag += " --allow-offline";
                if (needed.Incomplete && !permission.Incomplete) flag += " --allow-incomplete";
                console.Message("tavenquist-cli: backup " + id +
                                " was not restored: " + outcome.Error +
                                (flag.empty() ? std::string()
                                              : "; to restore it anyway: "
                                                "tavenquist-cli backups restore" +
                                                    flag + " " + id));
                status = kExitFailure;
            }
        } else if (catalog.Remove(backup.Folder)) {
            std::printf("removed %s\n", id.c_str());
        } else {
            console.Message("tavenquist-cli: backup " + id + " could not be removed");
            status = kExitFailure;
        }
    }
    return status;
}

} // namespace tq::cli
