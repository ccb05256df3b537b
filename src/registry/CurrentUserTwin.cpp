#include "registry/CurrentUserTwin.h"

#include <vector>

#include "platform/CaseFold.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "registry/RegistryStores.h"

namespace tq {

namespace {

bool SameKeyInfo(const TRegKeyInfo& a, const TRegKeyInfo& b) {
    return a.NumSubKeys == b.NumSubKeys && a.NumValues == b.NumValues &&
           a.MaxSubKeyLen == b.MaxSubKeyLen && a.MaxValueLen == b.MaxValueLen &&
           a.MaxDataLen == b.MaxDataLen && a.LastWriteTime == b.LastWriteTime;
}

// The HKEY_USERS subkey that is the same key as HKEY_CURRENT_USER, told by what both show
// (counts, sizes, last write time and subkey names) rather than by writing a marker key:
// a scan must not change the registry it scans, and another section running at the same
// time would report the marker. Empty when no subkey, or more than one, looks the same.
std::string TwinByComparison(const std::shared_ptr<RegistryStore>& store,
                             const std::vector<std::string>& users) {
    TFastRegistry user(store);
    user.SetRootKey(kHKeyCurrentUser);
    TRegKeyInfo userInfo;
    if (!user.OpenKeyReadOnly("") || !user.GetKeyInfo(userInfo)) return {};
    std::vector<std::string> userNames;
    user.GetKeyNames(userNames);

    std::string found;
    for (const std::string& name : users) {
        TFastRegistry candidate(store);
        TRegKeyInfo info;
        if (!candidate.OpenKeyReadOnly("HKEY_USERS\\" + name) || !candidate.GetKeyInfo(info) ||
            !SameKeyInfo(info, userInfo))
            continue;
        std::vector<std::string> names;
        candidate.GetKeyNames(names);
        if (names != userNames) continue;
        if (!found.empty()) return {};
        found = "HKEY_USERS\\" + name;
    }
    return found;
}

} // namespace

std::string FindCurrentUserTwin(const std::shared_ptr<RegistryStore>& store) {
    try {
        const std::shared_ptr<RegistryStore> used = store ? store : DefaultRegistryStore();
        if (used) {
            if (std::string known = used->CurrentUserKeyName(); !known.empty())
                return "HKEY_USERS\\" + known;
        }
        TFastRegistry users(store);
        if (!users.OpenKeyReadOnly("HKEY_USERS")) return {};
        std::vector<std::string> names;
        users.GetKeyNames(names);
        if (names.empty()) return {};

        // Windows names the user's hive after the SID of the process token.
        const std::string sid = platform::CurrentUserSid();
        if (!sid.empty())
            for (const std::string& name : names)
                if (EqualsIgnoreCase(name, sid)) return "HKEY_USERS\\" + name;
        return TwinByComparison(store, names);
    } catch (...) {
        return {};
    }
}

} // namespace tq
