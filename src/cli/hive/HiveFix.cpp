// fix and backups restore on hive files: the guards, the byte copies and the commit.

#include <filesystem>
#include <set>

#include "backup/BackupCatalog.h"
#include "backup/RestorePlan.h"
#include "cli/CliCommands.h"
#include "cli/VolumeSetup.h"
#include "cli/hive/HiveGuards.h"
#include "cli/hive/HiveSession.h"
#include "cli/hive/VolumeMount.h"
#include "platform/CaseFold.h"
#include "platform/DriveMap.h"
#include "registry/FastRegistry.h"
#include "files/IniFile.h"
#include "platform/System.h"
#include "registry/RegFile.h"

namespace tq::cli {

namespace {

constexpr std::string_view kIndexName = "Index.dat";

// The name a hive's copy gets in a backup folder: its mount's last name ("SOFTWARE",
// "S-1-5-21-..._Classes").
std::string CopyName(const HiveRegistryStore::Hive& hive, std::string_view suffix) {
    return hive.mountPath.substr(hive.mountPath.rfind('\\') + 1) + std::string(suffix);
}

std::set<std::string> FolderNames(const std::string& hostFolder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder, error))
        names.insert(entry.path().filename().string());
    return names;
}

int Refuse(const std::vector<std::string>& refusals, TConsole& console) {
    for (const std::string& refusal : refusals)
        console.Message("tavenquist-cli: nothing was changed: " + refusal);
    return kExitFailure;
}

// Lets the store change, each hive copied into folderOf() before its first change, and
// the copy named in the folder's Index.dat.
void ArmChanges(HiveRegistryStore& store, std::function<std::string()> folderOf,
                std::string suffix) {
    store.AllowChanges([folderOf = std::move(folderOf), suffix = std::move(suffix)](
                           const HiveRegistryStore::Hive& hive, std::string& error) {
        const std::string folder = folderOf(); // Windows form, trailing backslash
        if (folder.empty()) {
            error = "the backup folder was not found, so the hive was not copied first";
            return false;
        }
        const std::string copy = CopyName(hive, suffix);
        if (!CopyFileFlushed(hive.hostFile, platform::ToHostPath(folder + copy), error))
            return false;
        // The copy is named in Index.dat, so a user sees which file it stands for.
        if (!WriteIniString(folder + std::string(kIndexName), "Copies", copy, hive.hostFile)) {
            error = "Index.dat cannot be written";
            return false;
        }
        return true;
    });
}

int Commit(HiveRegistryStore& store, TConsole& console) {
    for (const std::string& refusal : store.Refusals())
        console.Message("tavenquist-cli: " + refusal);
    std::vector<std::string> errors;
    if (store.Commit(errors)) return kExitOk;
    for (const std::string& error : errors)
        console.Message("tavenquist-cli: " + error +
                        ": what the lines above say was changed in it is still there");
    return kExitFailure;
}

} // namespace

int BeginHiveFix(const std::string& backupsDir, TConsole& console) {
    const std::shared_ptr<HiveRegistryStore> store = HiveSessionStore();
    if (!store) return kExitUsage;
    const std::vector<std::string> refusals =
        HiveWriteRefusals(store->Hives(), HiveSessionVolume());
    if (!refusals.empty()) return Refuse(refusals, console);
    // The backup folder Fix makes is the one that was not there before.
    std::string folders = backupsDir;
    if (!folders.empty() && folders.back() != '\\') folders += '\\';
    platform::MakeDirectory(folders.substr(0, folders.size() - 1));
    const std::set<std::string> before = FolderNames(platform::ToHostPath(folders));
    auto found = std::make_shared<std::string>();
    const std::string volume = HiveSessionVolume();
    const std::string user = store->CurrentUser();
    const std::vector<HiveRegistryStore::Hive> hives = store->Hives();
    ArmChanges(
        *store,
        [folders, before, found, volume, user, hives] {
            if (!found->empty()) return *found;
            for (const std::string& name : FolderNames(platform::ToHostPath(folders))) {
                const std::string folder = folders + name + "\\";
                if (before.count(name) ||
                    platform::FileAttributesOf(folder + std::string(kIndexName)) ==
                        platform::kInvalidAttributes)
                    continue;
                // Where every item of the backup came from, for its restore.
                const std::string index = folder + std::string(kIndexName);
                bool written = WriteIniString(index, "Header", "Source", "Volume") &&
                               WriteIniString(index, "Hives", "Volume", volume) &&
                               WriteIniString(index, "Hives", "User", user);
                for (size_t i = 0; written && i < hives.size(); ++i) {
                    const std::string key = "Hive" + std::to_string(i + 1);
                    written = WriteIniString(index, "Hives", key, hives[i].mountPath) &&
                              WriteIniString(index, "Hives", key + "File", hives[i].hostFile);
                }
                if (written) *found = folder;
                break;
            }
            return *found;
        },
        ".hive");
    return kExitOk;
}

int EndHiveFix(TConsole& console) {
    const std::shared_ptr<HiveRegistryStore> store = HiveSessionStore();
    return store ? Commit(*store, console) : kExitOk;
}

bool IsHiveBackup(const std::string& backupFolder) {
    return ReadIniString(backupFolder + std::string(kIndexName), "Header", "Source") == "Volume";
}

namespace {

// Writes the backup's Entries.reg into the mounted hives, after the guards; each hive is
// copied into the backup folder before it changes.
int RestoreInto(HiveRegistryStore& store, const std::string& volumeHost,
                const std::string& backupFolder, bool allowIncomplete, TConsole& console) {
    const std::vector<std::string> refusals = HiveWriteRefusals(store.Hives(), volumeHost);
    if (!refusals.empty()) return Refuse(refusals, console);
    // The same check as a restore into a registry: only complete blocks are written back, a
    // torn last block is left out with a notice, damage elsewhere needs --allow-incomplete.
    // Hive files are where such a backup belongs, so its being offline needs no leave.
    const TRestorePlan plan =
        PlanRestore(TBackupCatalog::ReadInfo(backupFolder),
                    TRestorePermission{.Offline = true, .Incomplete = allowIncomplete});
    EndRestore(plan);
    if (!plan.Import) {
        console.Message(
            "tavenquist-cli: nothing was restored" +
            (plan.Error.empty() ? std::string(": the backup holds nothing") : ": " + plan.Error));
        return kExitFailure;
    }
    if (!plan.Notice.empty()) console.Message("tavenquist-cli: " + plan.Notice);
    const RegFileContent& content = plan.Content;
    std::string error;
    bool currentUser = false;
    for (const RegFileKey& key : content.keys)
        currentUser = currentUser || key.root == kHKeyCurrentUser;
    if (currentUser && store.CurrentUser().empty()) {
        console.Message("tavenquist-cli: nothing was restored: the backup holds keys of "
                        "HKEY_CURRENT_USER and does not say whose: name the profile with --user");
        return kExitUsage;
    }
    // What the restore changes is copied first too, beside the fix's own copies.
    ArmChanges(
        store, [backupFolder] { return backupFolder; },
        ".before-restore-" + std::to_string(platform::TickCount()) + ".hive");
    if (!ApplyRegContent(store, content, error)) {
        console.Message("tavenquist-cli: nothing was restored: " + error);
        return kExitFailure;
    }
    return Commit(store, console);
}

// The SID of the profile user names (a SID mounted, or a profile's folder name); fallback
// when user is empty; empty when user names none.
std::string ProfileSid(const HiveRegistryStore& store, const std::string& user,
                       const std::string& fallback) {
    if (user.empty()) return fallback;
    for (const HiveRegistryStore::Hive& hive : store.Hives()) {
        if (hive.mountPath.rfind("HKEY_USERS\\", 0) != 0) continue;
        const std::string name = hive.mountPath.substr(11);
        const std::string folder = hive.hostFile.substr(0, hive.hostFile.rfind('/'));
        if (EqualsIgnoreAsciiCase(name, user) ||
            EqualsIgnoreCase(folder.substr(folder.rfind('/') + 1), user))
            return name;
    }
    return {};
}

} // namespace

int RestoreHiveBackup(const std::string& backupFolder, const std::string& user,
                      bool allowIncomplete, TConsole& console) {
    const std::string index = backupFolder + std::string(kIndexName);
    auto store = std::make_shared<HiveRegistryStore>();
    std::string error;
    for (int n = 1;; ++n) {
        const std::string key = "Hive" + std::to_string(n);
        const std::string mount = ReadIniString(index, "Hives", key);
        if (mount.empty()) break;
        const size_t slash = mount.find('\\');
        const RegKey root = mount.rfind("HKEY_USERS\\", 0) == 0 ? kHKeyUsers : kHKeyLocalMachine;
        if (!store->Mount(ReadIniString(index, "Hives", key + "File"), root,
                          mount.substr(slash + 1), error)) {
            console.Message("tavenquist-cli: nothing was restored: " + error);
            return kExitFailure;
        }
    }
    const std::string sid = ProfileSid(*store, user, ReadIniString(index, "Hives", "User"));
    if (!user.empty() && sid.empty()) {
        console.Message("tavenquist-cli: --user " + user + ": no profile of that name or SID");
        return kExitUsage;
    }
    store->SetCurrentUser(sid);
    return RestoreInto(*store, ReadIniString(index, "Hives", "Volume"), backupFolder,
                       allowIncomplete, console);
}

std::string VolumeBackupsFolder(const std::string& volume, const std::string& backups,
                                TConsole& console) {
    std::vector<std::string> candidates;
    if (!backups.empty()) {
        candidates.push_back(backups);
    } else {
        // The folder the installer recorded, then the usual install places.
        auto store = std::make_shared<HiveRegistryStore>();
        std::string windowsFolder;
        std::vector<std::string> users;
        if (MountVolume(volume, *store, store, console, windowsFolder, users) != kExitOk) return {};
        TFastRegistry uninstall(store);
        if (uninstall.OpenKeyReadOnly("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\"
                                      "CurrentVersion\\Uninstall\\Tavenquist")) {
            const std::string installed = uninstall.ReadString("InstallLocation");
            if (!installed.empty()) candidates.push_back(OnVolume(volume, installed + "\\Backups"));
        }
        for (const char* folder :
             {"\\Program Files\\Tavenquist\\Backups", "\\Program Files (x86)\\Tavenquist\\Backups"})
            candidates.push_back(OnVolume(volume, folder));
    }
    for (const std::string& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_directory(candidate, error))
            return platform::FromHostPath(candidate) + "\\";
    }
    console.Message("tavenquist-cli: no backups of the program found on " + volume +
                    (backups.empty() ? "; name the folder with --backups PATH"
                                     : ": " + backups + " is not a folder"));
    return {};
}

int RestoreBackupIntoVolume(const std::string& backupFolder, const std::string& volume,
                            const std::string& user, bool allowIncomplete, TConsole& console) {
    auto store = std::make_shared<HiveRegistryStore>();
    std::string windowsFolder;
    std::vector<std::string> users;
    if (int status = MountVolume(volume, *store, store, console, windowsFolder, users);
        status != kExitOk)
        return status;
    // The profile: named on the command line (SID or folder name), else by the backup.
    const std::string index = backupFolder + std::string(kIndexName);
    std::string named = ReadIniString(index, "Hives", "User");
    if (named.empty()) named = ReadIniString(index, "Header", "User");
    const std::string sid = ProfileSid(*store, user, named);
    if (!user.empty() && sid.empty()) {
        console.Message("tavenquist-cli: --user " + user + ": no profile of that name or SID");
        return kExitUsage;
    }
    store->SetCurrentUser(sid);
    return RestoreInto(*store, platform::NormalizeHostFolder(volume), backupFolder, allowIncomplete,
                       console);
}

} // namespace tq::cli
