/*
 * Walks a key and everything below it depth first, by recursion. Each key's values are read into a
 * list and handed to the visitor before its subkeys are listed and walked one by one. The first
 * failure, or a false from the visitor, ends the whole walk with its reason in error.
 */
#include "registry/RegTreeWalk.h"

#include "platform/RegKeyOwner.h"
#include "registry/RegistryPaths.h"

namespace tq {

namespace {

// For example "cannot open HKEY_CURRENT_USER\X (error 2)".
std::string Failed(const char* what, const std::string& path, RegResult r) {
    return std::string(what) + path + " (error " + std::to_string(r) + ")";
}

bool WalkKey(RegistryStore& store, RegKey key, const std::string& path, const TRegTreeVisit& visit,
             std::string& error) {
    std::vector<TRegTreeValue> values;
    for (std::uint32_t i = 0;; ++i) {
        TRegTreeValue v;
        // Values are read by rising index until the store reports no more items; any other result
        // stops the walk.
        const RegResult r = store.EnumValue(key, i, v.Name, &v.Type, &v.Data);
        if (r == kErrorNoMoreItems) break;
        if (r != kErrorSuccess) {
            error = Failed("cannot read the values of ", path, r);
            return false;
        }
        values.push_back(std::move(v));
    }
    if (!visit(path, values, error)) return false;

    // All subkey names are listed before any is opened, so walking a child never runs inside this
    // key's enumeration.
    std::vector<std::string> names;
    for (std::uint32_t i = 0;; ++i) {
        std::string name;
        const RegResult r = store.EnumKey(key, i, name);
        if (r == kErrorNoMoreItems) break;
        if (r != kErrorSuccess) {
            error = Failed("cannot list the subkeys of ", path, r);
            return false;
        }
        names.push_back(std::move(name));
    }
    for (const std::string& name : names) {
        const std::string subPath = path + "\\" + name;
        TRegKeyOwner sub;
        const RegResult r = TRegKeyOwner::Open(store, key, name, kKeyRead, sub);
        if (r != kErrorSuccess) {
            error = Failed("cannot open ", subPath, r);
            return false;
        }
        if (!WalkKey(store, sub.Get(), subPath, visit, error)) return false;
    }
    return true;
}

} // namespace

bool WalkRegistryTree(RegistryStore& store, std::string_view rootedPath, const TRegTreeVisit& visit,
                      std::string& error) {
    const size_t slash = rootedPath.find('\\');
    // Only the text before the first backslash is the root; it is trimmed and must be a full root
    // name, so " hkey_current_user\Software\\" gives HKEY_CURRENT_USER and the path "Software".
    const std::string_view rootName = TrimKeyText(rootedPath.substr(0, slash));
    if (!IsRootKeyText(rootName)) {
        error = "expected a key path beginning with a root key name: " + std::string(rootedPath);
        return false;
    }
    const RegKey root = RootKeyFromText(rootName);
    std::string path =
        slash == std::string_view::npos ? std::string() : std::string(rootedPath.substr(slash + 1));
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    // The path given to visit and to errors uses the root's canonical upper-case name.
    const std::string shown = RootKeyToText(root) + (path.empty() ? "" : "\\" + path);
    TRegKeyOwner key;
    const RegResult r = TRegKeyOwner::Open(store, root, path, kKeyRead, key);
    if (r != kErrorSuccess) {
        error = Failed("cannot open ", shown, r);
        return false;
    }
    return WalkKey(store, key.Get(), shown, visit, error);
}

} // namespace tq
