// An offline Windows installation's registry, mounted from its hive files.

#include "cli/VolumeSetup.h"

#include <sys/stat.h>

#include <memory>

#include "cli/CliCommands.h"
#include "cli/hive/HiveSession.h"
#include "cli/hive/VolumeMount.h"
#include "platform/CaseFold.h"
#include "platform/DriveMap.h"
#include "platform/posix/PosixDrives.h"
#include "registry/FastRegistry.h"
#include "registry/RegistryPaths.h"
#include "registry/RegistryStores.h"
#include "registry/hive/HiveFile.h"
#include "registry/hive/HiveRegistryStore.h"

namespace tq::cli {

namespace {

// What HKEY_CURRENT_USER names when a hive is loaded as HKCU (the SID of an export's
// user, as a .reg file loaded without one gets).
constexpr std::string_view kLoadedUserSid = "S-1-5-21-0-0-0-1000";

// stat follows symbolic links, so a link to a regular file counts as a file; any stat failure
// gives false.
bool IsFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// Drops a leading drive prefix such as "C:", then a leading %SystemDrive% in any ASCII case, turns
// backslashes into slashes and appends the rest to volume. For example, volume "/mnt/w" with
// "C:\Users\bob" gives "/mnt/w/Users/bob" before the letter case is matched against the disk. Any
// drive letter is treated as the volume's.
std::string OnVolume(const std::string& volume, std::string_view windowsPath) {
    std::string_view rest = windowsPath;
    if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
    const std::string_view systemDrive = "%SystemDrive%";
    if (rest.size() >= systemDrive.size() &&
        EqualsIgnoreAsciiCase(rest.substr(0, systemDrive.size()), systemDrive))
        rest.remove_prefix(systemDrive.size());
    std::string host = volume;
    for (char c : rest)
        host.push_back(c == '\\' ? '/' : c);
    return platform::posix::MatchCaseOnDisk(host, volume.size());
}

namespace {

// True only for names that begin "S-1-5-21-" (any ASCII case) with more after it and that do not
// end in "_Classes". So "S-1-5-21-1-2-3-1001" passes, while its "_Classes" mount and "S-1-5-18" do
// not.
bool IsUserSid(std::string_view name) {
    return name.size() > 9 && EqualsIgnoreAsciiCase(name.substr(0, 9), "S-1-5-21-") &&
           !(name.size() > 8 && EqualsIgnoreAsciiCase(name.substr(name.size() - 8), "_Classes"));
}

struct TProfile {
    std::string Sid;
    std::string Folder; // host path
};

// The profiles SOFTWARE lists, with their folders on the volume.
std::vector<TProfile> ListProfiles(const std::shared_ptr<RegistryStore>& store,
                                   const std::string& volume) {
    // When ProfileList cannot be opened the list is empty, and the volume mounts with no profile
    // hives.
    std::vector<TProfile> profiles;
    TFastRegistry list(store);
    const std::string listKey =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    if (!list.OpenKeyReadOnly(listKey)) return profiles;
    std::vector<std::string> sids;
    list.GetKeyNames(sids);
    for (const std::string& sid : sids) {
        TFastRegistry profile(store);
        // A profile key that cannot be opened, or that has an empty ProfileImagePath, is skipped
        // instead of failing the whole list.
        if (!profile.OpenKeyReadOnly(listKey + "\\" + sid)) continue;
        const std::string folder = profile.ReadString("ProfileImagePath");
        // ProfileImagePath is a Windows path such as "%SystemDrive%\Users\bob"; OnVolume turns it
        // into the host folder.
        if (!folder.empty()) profiles.push_back({sid, OnVolume(volume, folder)});
    }
    return profiles;
}

// "HKLM\SOFTWARE", "HKEY_USERS\S-1-5-21-...", "HKCU": the root and the key name below it.
bool ParseHiveRoot(std::string_view text, RegKey& root, std::string& name) {
    // With no backslash, slash is npos, so the whole text is the root and name stays empty.
    const size_t slash = text.find('\\');
    const std::string_view rootText = text.substr(0, slash);
    // The long names, and the short ones people type (reg.exe's).
    const std::pair<std::string_view, RegKey> shortNames[] = {
        {"HKLM", kHKeyLocalMachine}, {"HKU", kHKeyUsers}, {"HKCU", kHKeyCurrentUser}};
    // root stays kNoKey unless a short or a long root name matches, and then the final test
    // rejects the text.
    root = kNoKey;
    for (const auto& [shortName, key] : shortNames)
        if (EqualsIgnoreAsciiCase(rootText, shortName)) root = key;
    // Long names such as "HKEY_LOCAL_MACHINE" go through the shared root-key parser.
    if (root == kNoKey && IsRootKeyText(rootText)) root = RootKeyFromText(rootText);
    name = slash == std::string_view::npos ? std::string() : std::string(text.substr(slash + 1));
    // A bare HKCU is mounted under HKEY_USERS with the fixed loaded-user SID, where ChosenUser and
    // PrepareHiveRegistry look for it. An HKCU followed by a name falls through to the final test
    // and is refused.
    if (root == kHKeyCurrentUser && name.empty()) {
        root = kHKeyUsers;
        name = kLoadedUserSid;
        return true;
    }
    // Accepts only HKLM or HKU with exactly one key name below it: "HKLM\SOFTWARE" passes, while
    // "HKLM" alone and "HKLM\SOFTWARE\Sub" do not.
    return (root == kHKeyLocalMachine || root == kHKeyUsers) && !name.empty() &&
           name.find('\\') == std::string::npos;
}

int LoadHiveOptions(const TScanCommandLine& commandLine, HiveRegistryStore& store,
                    TConsole& console) {
    for (const std::string& option : commandLine.Hives) {
        // rfind takes the last '=', so a file name containing '=' stays whole. With no '=' at all,
        // equals is npos: file is the whole option, and equals + 1 wraps to 0, so the whole option
        // is also parsed as the root.
        const size_t equals = option.rfind('=');
        const std::string file = option.substr(0, equals);
        RegKey root = kNoKey;
        std::string name;
        if (!ParseHiveRoot(option.substr(equals + 1), root, name)) {
            console.Message("tavenquist-cli: --hive " + option +
                            ": ROOT must be HKLM\\NAME, HKU\\NAME or HKCU");
            return kExitUsage;
        }
        std::string error;
        // The first failing mount ends the loop with a usage status; hives mounted before it
        // remain in the store.
        if (!store.Mount(file, root, name, error)) {
            console.Message("tavenquist-cli: " + error);
            return kExitUsage;
        }
    }
    return kExitOk;
}

} // namespace

int MountVolume(const std::string& volumeArgument, HiveRegistryStore& store,
                const std::shared_ptr<RegistryStore>& shared, TConsole& console,
                std::string& windowsFolder, std::vector<std::string>& users) {
    // Every host path below is built from the normalised volume; volumeArgument is used only in
    // messages.
    const std::string volume = platform::NormalizeHostFolder(volumeArgument);
    if (!IsFolder(volume)) {
        console.Message("tavenquist-cli: --volume " + volumeArgument + " is not a folder");
        return kExitUsage;
    }
    // SOFTWARE must be mounted before anything else, because the SystemRoot value and the profile
    // list are read from it through shared.
    std::string windows = OnVolume(volume, "\\Windows");
    std::string config = OnVolume(volume, "\\Windows\\System32\\config\\SOFTWARE");
    std::string error;
    // A missing SOFTWARE means there is no Windows installation at all, unlike SYSTEM and DEFAULT
    // below, which are only noted when missing.
    if (!IsFile(config)) {
        console.Message("tavenquist-cli: no Windows installation on " + volumeArgument + ": " +
                        config + " is not there");
        return kExitUsage;
    }
    if (!store.Mount(config, kHKeyLocalMachine, "SOFTWARE", error)) {
        console.Message("tavenquist-cli: " + error);
        return kExitUsage;
    }
    windowsFolder = "C:\\Windows";
    // SOFTWARE names its own Windows folder (C:\WINNT on old systems).
    TFastRegistry version(shared);
    if (version.OpenKeyReadOnly(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion")) {
        const std::string named = version.ReadString("SystemRoot");
        // SystemRoot is used only when it has the "X:\..." form with more than the root and its
        // folder exists on the volume. For example, "C:\WINNT" replaces both the reported folder
        // and its host path, while "C:\" or a folder that is not on the volume keeps C:\Windows.
        if (named.size() > 3 && named[1] == ':' && IsFolder(OnVolume(volume, named))) {
            windowsFolder = named;
            windows = OnVolume(volume, named);
        }
    }
    // The host path minus the volume prefix, for example "/WINNT". Adding backslashed parts to it
    // works because OnVolume turns backslashes into slashes and keeps the slashes already present.
    const std::string folder = windows.substr(volume.size());
    for (const char* hive : {"SYSTEM", "DEFAULT"}) {
        const std::string file =
            OnVolume(volume, folder + "\\System32\\config\\" + std::string(hive));
        // DEFAULT is mounted as HKEY_USERS\.DEFAULT; SYSTEM goes under HKLM by its own name.
        const std::string name = hive == std::string_view("DEFAULT") ? ".DEFAULT" : hive;
        const RegKey root = hive == std::string_view("DEFAULT") ? kHKeyUsers : kHKeyLocalMachine;
        // A missing SYSTEM or DEFAULT is only noted, and mounting goes on with what is there.
        if (!IsFile(file)) {
            console.Message("tavenquist-cli: note: " + file + " is not there");
            continue;
        }
        if (!store.Mount(file, root, name, error)) {
            console.Message("tavenquist-cli: " + error);
            return kExitUsage;
        }
    }
    for (const TProfile& profile : ListProfiles(shared, volume)) {
        const std::string ntuser = OnVolume(profile.Folder, "\\NTUSER.DAT");
        // A profile whose folder has no NTUSER.DAT is skipped entirely and is not added to users.
        if (!IsFile(ntuser)) continue;
        if (!store.Mount(ntuser, kHKeyUsers, profile.Sid, error)) {
            console.Message("tavenquist-cli: " + error);
            return kExitUsage;
        }
        const std::string classes =
            OnVolume(profile.Folder, "\\AppData\\Local\\Microsoft\\Windows\\UsrClass.dat");
        // UsrClass.dat is optional. When present it is mounted under the SID plus "_Classes", a
        // name IsUserSid rejects, so it never counts as a user.
        if (IsFile(classes) && !store.Mount(classes, kHKeyUsers, profile.Sid + "_Classes", error)) {
            console.Message("tavenquist-cli: " + error);
            return kExitUsage;
        }
        // Only S-1-5-21 SIDs become users; other profiles have their hives mounted but get no user
        // pass.
        if (IsUserSid(profile.Sid)) users.push_back(profile.Sid);
    }
    return kExitOk;
}

namespace {

// The SID --user names: a SID mounted, or a profile's folder name.
std::string ChosenUser(const TScanCommandLine& commandLine, const HiveRegistryStore& store) {
    // Only HKEY_USERS mounts whose key is a user SID or the loaded-HKCU SID are candidates, and
    // the first one matching --user wins. The SID comparison folds ASCII case.
    for (const HiveRegistryStore::Hive& hive : store.Hives()) {
        const std::string_view prefix = "HKEY_USERS\\";
        if (hive.mountPath.rfind(prefix, 0) != 0) continue;
        const std::string sid = hive.mountPath.substr(prefix.size());
        if (!IsUserSid(sid) && sid != kLoadedUserSid) continue;
        if (EqualsIgnoreAsciiCase(sid, commandLine.User)) return sid;
        // NTUSER.DAT's folder is the profile's.
        const std::string& file = hive.hostFile;
        const size_t end = file.rfind('/');
        // start is the slash before the last one, so the text between them is the hive file's
        // folder: for "/mnt/w/Users/bob/NTUSER.DAT" that is "bob".
        const size_t start = end == std::string::npos ? end : file.rfind('/', end - 1);
        if (end != std::string::npos && start != std::string::npos &&
            EqualsIgnoreCase(file.substr(start + 1, end - start - 1), commandLine.User))
            return sid;
    }
    return {};
}

} // namespace

bool HiveFilesSupported() {
    return true;
}

int PrepareHiveRegistry(const TScanCommandLine& commandLine, TConsole& console,
                        TPreparedScan& scan) {
    // One store serves as the default registry store and as the hive session; SelectUser holds
    // only a weak reference to it.
    auto store = std::make_shared<HiveRegistryStore>();
    std::string windowsFolder;
    std::vector<std::string> users;
    // --volume mounts a whole installation. Without it each --hive option is mounted on its own,
    // and windowsFolder and users stay empty.
    const int status = commandLine.Volume.empty() ? LoadHiveOptions(commandLine, *store, console)
                                                  : MountVolume(commandLine.Volume, *store, store,
                                                                console, windowsFolder, users);
    if (status != kExitOk) return status;

    std::string user;
    // --user takes precedence over both defaults below. A name matching no mounted user is a usage
    // error rather than a scan without a user.
    if (!commandLine.User.empty()) {
        user = ChosenUser(commandLine, *store);
        if (user.empty()) {
            console.Message("tavenquist-cli: --user " + commandLine.User +
                            ": no profile of that name or SID is loaded");
            return kExitUsage;
        }
    } else if (commandLine.Volume.empty()) {
        // Single hives: the one loaded as HKCU, else the first user's.
        for (const HiveRegistryStore::Hive& hive : store->Hives()) {
            // sid is the text after the first backslash. The loaded-HKCU SID is taken whenever it
            // is seen, while a user SID is taken only if none has been chosen. So
            // HKU\S-1-5-21-...-1001 mounted before HKCU still yields the HKCU SID.
            const std::string sid = hive.mountPath.substr(hive.mountPath.find('\\') + 1);
            if (hive.mountPath.rfind("HKEY_USERS\\", 0) == 0 &&
                (sid == kLoadedUserSid || (user.empty() && IsUserSid(sid))))
                user = sid;
        }
    } else if (!users.empty()) {
        // With a volume, the first profile starts as current user and every profile becomes a user
        // pass; SelectUser switches the store's current user between passes.
        user = users.front();
        scan.UserPasses = users;
        // The weak reference keeps the callback from holding the store alive; once the store is
        // gone, the call does nothing.
        std::weak_ptr<HiveRegistryStore> weak = store;
        scan.SelectUser = [weak](const std::string& sid) {
            if (auto hives = weak.lock()) hives->SetCurrentUser(sid);
        };
    }
    // When no user was found, for example on a volume without profiles, the empty user is set as
    // well.
    store->SetCurrentUser(user);
    // Read anyway, but said: what Windows still holds in the logs is not seen.
    for (const HiveRegistryStore::Hive& hive : store->Hives()) {
        std::string error;
        if (IsDirtyHive(hive.hostFile, error))
            console.Message("tavenquist-cli: note: " + hive.hostFile +
                            " was not closed cleanly: changes Windows keeps for it in its "
                            ".LOG1/.LOG2 files are not read");
    }
    // Reached only after every mount succeeded, so a failed setup leaves the default store and the
    // session untouched.
    SetDefaultRegistryStore(store);
    SetHiveSession(store, commandLine.Volume.empty()
                              ? std::string()
                              : platform::NormalizeHostFolder(commandLine.Volume));
    // With a volume, drive C: is mapped to the volume's folder as a fixed drive, and the Windows
    // folder found above is set in its C: form.
    if (!commandLine.Volume.empty()) {
        platform::MapDrive('C', platform::NormalizeHostFolder(commandLine.Volume),
                           platform::DriveType::Fixed, true);
        platform::SetWindowsFolder(windowsFolder);
    }
    return kExitOk;
}

} // namespace tq::cli
