#pragma once
// Shared by the registry tests: the scratch key they work in and a comparison of two key
// trees (the stores to test against are in support/TestStores.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/CaseFold.h"
#include "platform/SystemRegistryStore.h"
#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegStringData.h"
#include "support/RegistryTree.h"
#include "support/TestStores.h"

namespace tq::test {

// Below HKEY_CURRENT_USER. Other test programs use sibling keys of the same parent.
inline constexpr const char* kScratchParent = "Software\\TavenquistTest";
inline constexpr const char* kScratch = "Software\\TavenquistTest\\Registry";
inline constexpr const char* kScratchRooted =
    "HKEY_CURRENT_USER\\Software\\TavenquistTest\\Registry";

// Deletes the scratch key's tree, and its parent when no other test program uses it.
inline void RemoveScratch(const std::shared_ptr<RegistryStore>& store) {
    DeleteTree(store, kScratchRooted);
    store->DeleteKey(kHKeyCurrentUser, kScratchParent); // refused while it has subkeys
}

inline RegBytes Bytes(std::string_view text) {
    return RegBytes(text.begin(), text.end());
}
// For literals holding NULs: Bytes("a\0b\0", 4).
inline RegBytes Bytes(const char* text, size_t size) {
    return Bytes(std::string_view(text, size));
}
// The registry's bytes of a string value (UTF-16LE) of UTF-8 text, NULs included
// (Wide of a string_view is in support/RegistryTree.h).
inline RegBytes Wide(const char* utf8, size_t size) {
    return Wide(std::string_view(utf8, size));
}

// Type and data of one value, or type 0xFFFFFFFF when it does not exist.
inline std::pair<std::uint32_t, RegBytes> ValueOf(const std::shared_ptr<RegistryStore>& store,
                                                  const std::string& rootedKey,
                                                  const std::string& name) {
    TFastRegistry reg(store);
    std::uint32_t type = 0xFFFFFFFF;
    RegBytes data;
    if (reg.OpenKeyReadOnly(rootedKey)) reg.GetRawValue(name, type, data);
    return {type, data};
}

// Everything below a key: "sub\path" -> sorted "name|type|hex bytes" lines; the key
// itself is "". Value names are folded so that the two stores' value orders compare.
using TreeSnapshot = std::map<std::string, std::vector<std::string>>;

inline void SnapshotInto(RegistryStore& store, RegKey key, const std::string& path,
                         TreeSnapshot& out) {
    std::vector<std::string>& lines = out[path];
    for (std::uint32_t i = 0;; ++i) {
        std::string name;
        std::uint32_t type = 0;
        RegBytes data;
        if (store.EnumValue(key, i, name, &type, &data) != kErrorSuccess) break;
        std::string line = name + "|" + std::to_string(type) + "|";
        for (std::uint8_t b : data) {
            static const char* hex = "0123456789abcdef";
            line += hex[b >> 4];
            line += hex[b & 15];
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return CompareIgnoreAsciiCase(a, b) < 0;
    });
    for (std::uint32_t i = 0;; ++i) {
        std::string name;
        if (store.EnumKey(key, i, name) != kErrorSuccess) break;
        RegKey sub = kNoKey;
        if (store.OpenKey(key, name, kKeyRead, sub) != kErrorSuccess) {
            ADD_FAILURE() << "cannot open " << path << "\\" << name;
            continue;
        }
        SnapshotInto(store, sub, path.empty() ? name : path + "\\" + name, out);
        store.CloseKey(sub);
    }
}

// The tree below root\path, or an empty map when the key cannot be opened.
inline TreeSnapshot Snapshot(RegistryStore& store, RegKey root, const std::string& path) {
    TreeSnapshot out;
    RegKey key = kNoKey;
    if (store.OpenKey(root, path, kKeyRead, key) != kErrorSuccess) return out;
    SnapshotInto(store, key, "", out);
    store.CloseKey(key);
    return out;
}

} // namespace tq::test
