#pragma once
// A registry held in memory, with the behaviour of the Windows registry that the program
// relies on: names compared ignoring ASCII case, subkeys enumerated in sorted order
// ignoring case, values in creation order, last-write times, typed raw data, RegDeleteKey
// refusing a key that still has subkeys, and handles to deleted keys failing with
// kErrorKeyDeleted. The linked roots are links, not copies:
//   HKEY_CURRENT_USER   -> HKEY_USERS\<user SID>
//   HKEY_CLASSES_ROOT   -> HKEY_LOCAL_MACHINE\Software\Classes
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
#include <string>
#include <unordered_map>

#include "platform/RegistryStore.h"

namespace tq {

class MemoryRegistryStore : public RegistryStore {
public:
    static constexpr std::string_view kDefaultUserSid = "S-1-5-21-0-0-0-1000";

    explicit MemoryRegistryStore(std::string currentUserSid = std::string(kDefaultUserSid));
    ~MemoryRegistryStore() override;

    const std::string& CurrentUserSid() const { return userSid_; }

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
        NodePtr node;
        std::uint32_t access = 0;
    };

    // The key's node when the handle is known and grants every bit of `needed`;
    // otherwise null with the failure in `result`.
    NodePtr Resolve(RegKey key, std::uint32_t needed, RegResult& result) const;
    RegKey AddHandle(NodePtr node, std::uint32_t access);

    std::string userSid_;
    mutable std::shared_mutex treeMutex_; // guards every Node
    mutable std::mutex handleMutex_;      // guards handles_ and nextHandle_; taken after treeMutex_
    std::unordered_map<RegKey, NodePtr> roots_;
    std::unordered_map<RegKey, Handle> handles_;
    RegKey nextHandle_;
};

} // namespace tq
