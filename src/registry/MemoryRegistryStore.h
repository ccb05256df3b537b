#pragma once
// A registry held in memory, with the behaviour of the Windows registry that the program
// relies on: names compared ignoring ASCII case, subkeys enumerated in sorted order
// ignoring case, values in creation order, last-write times, typed raw data, RegDeleteKey
// refusing a key that still has subkeys, and handles to deleted keys failing with
// kErrorKeyDeleted. The linked roots are links, not copies:
//   HKEY_CURRENT_USER   -> HKEY_USERS\<user SID>
//   HKEY_CLASSES_ROOT   -> HKEY_LOCAL_MACHINE\Software\Classes, or on request the merged
//                          view Windows shows (SetMergedClassesRoot)
//   HKEY_CURRENT_CONFIG -> HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current
// Subkey order follows Wine, which folds to lower case: "_x" sorts before "a" (Windows
// folds to upper case and puts it after "Z"). Only ASCII letters fold, so "Ä" and "ä" are
// two names here while both real registries treat them as one.
//
// Handles carry the access they were opened with, checked as Windows does: values need
// KEY_QUERY_VALUE to be read and KEY_SET_VALUE to be written or deleted, subkeys
// KEY_ENUMERATE_SUB_KEYS to be listed and KEY_CREATE_SUB_KEY to be created.
//
// Safe for concurrent use: readers share a lock, writers take it alone.

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/RegistryStore.h"

namespace tq {

class MemoryRegistryStore : public RegistryStore {
public:
    static constexpr std::string_view kDefaultUserSid = "S-1-5-21-0-0-0-1000";

    explicit MemoryRegistryStore(std::string currentUserSid = std::string(kDefaultUserSid));
    ~MemoryRegistryStore() override;

    const std::string& CurrentUserSid() const { return userSid_; }

    // Makes HKEY_CLASSES_ROOT what Windows shows there: the machine's classes with the
    // current user's (HKEY_CURRENT_USER\Software\Classes) over them. A key that the user has
    // is the user's key (its values, its last-write time, what is written to it), and its
    // subkeys are those of both; a key the user lacks is the machine's, and so are the keys
    // created below HKEY_CLASSES_ROOT that neither has. Off, it is a plain link to the
    // machine's classes, as Wine has it.
    void SetMergedClassesRoot(bool merged) { mergedClasses_ = merged; }

    RegResult OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                      RegKey& result) override;
    RegResult CreateKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                        RegKey& result, bool* created = nullptr) override;
    RegResult CloseKey(RegKey key) override;
    RegResult DeleteKey(RegKey parent, std::string_view subKey) override;
    RegResult DeleteValue(RegKey key, std::string_view name) override;
    RegResult EnumKey(RegKey key, std::uint32_t index, std::string& name) override;
    RegResult EnumValue(RegKey key, std::uint32_t index, std::string& name,
                        std::uint32_t* type = nullptr, RegBytes* data = nullptr) override;
    RegResult QueryInfoKey(RegKey key, TRegKeyInfo& info) override;
    RegResult QueryValue(RegKey key, std::string_view name, std::uint32_t* type,
                         std::uint32_t* size, RegBytes* data) override;
    RegResult SetValue(RegKey key, std::string_view name, std::uint32_t type, const void* data,
                       std::uint32_t size) override;

    // Number of handles handed out and not yet closed (predefined roots not counted).
    size_t OpenHandleCount() const;

private:
    struct Node;
    using NodePtr = std::shared_ptr<Node>;

    struct Handle {
        NodePtr node; // the key itself; in the merged classes view the user's when it has one
        std::uint32_t access = 0;
        // In the merged classes view: the key in each of the two hives (one may be null),
        // and the subkey names of both, kept while no key is added or removed anywhere.
        NodePtr user, machine;
        std::shared_ptr<const std::vector<std::string>> subKeys;
        std::uint64_t subKeysShape = 0;
    };
    // A key of the merged classes view as it is in each hive.
    struct ClassesPair {
        NodePtr user, machine;
        const NodePtr& Own() const { return user ? user : machine; }
    };

    // Whether the key is HKEY_CLASSES_ROOT or below it in the merged view; pair gets its two
    // halves. Takes the tree lock's caller's side: call it with treeMutex_ held.
    bool MergedClassesKey(RegKey key, ClassesPair& pair) const;
    // The key below pair's two halves; false when neither hive has it.
    static bool FindClassesKey(const ClassesPair& from, std::span<const std::string_view> names,
                               ClassesPair& found);
    // The subkey names of both halves of a merged key, sorted, each name once (remembered
    // with the handle, or for HKEY_CLASSES_ROOT itself with the store). Call it with
    // treeMutex_ held.
    std::shared_ptr<const std::vector<std::string>> MergedSubKeys(RegKey key,
                                                                  const ClassesPair& pair);

    // The key's node when the handle is known and grants every bit of `needed`;
    // otherwise null with the failure in `result`.
    NodePtr Resolve(RegKey key, std::uint32_t needed, RegResult& result) const;
    RegKey AddHandle(NodePtr node, std::uint32_t access, const ClassesPair& pair = {});

    std::string userSid_;
    std::atomic<bool> mergedClasses_{false};
    mutable std::shared_mutex treeMutex_; // guards every Node
    mutable std::mutex handleMutex_;      // guards handles_ and nextHandle_; taken after treeMutex_
    std::unordered_map<RegKey, NodePtr> roots_;
    std::unordered_map<RegKey, Handle> handles_;
    RegKey nextHandle_;
    // Counts the keys added and removed: remembered merged subkey lists older than it are
    // made anew.
    std::atomic<std::uint64_t> shape_{0};
    std::shared_ptr<const std::vector<std::string>> rootSubKeys_; // guarded by handleMutex_
    std::uint64_t rootSubKeysShape_ = 0;
};

} // namespace tq
