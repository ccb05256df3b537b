#pragma once
// A registry made of hive files (an offline Windows installation's SOFTWARE, SYSTEM,
// DEFAULT, NTUSER.DAT and UsrClass.dat, or single copies of them), mounted where Windows
// mounts them:
//   HKEY_LOCAL_MACHINE\SOFTWARE, \SYSTEM      the machine's hives
//   HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet  a link to the ControlSet00N that
//                                             SYSTEM\Select\Current names
//   HKEY_USERS\.DEFAULT, \<SID>, \<SID>_Classes  DEFAULT and each profile's two hives;
//                                             <SID>\Software\Classes links to <SID>_Classes
//   HKEY_CURRENT_USER                         one HKEY_USERS\<SID> (SetCurrentUser)
//   HKEY_CLASSES_ROOT                         the machine's classes with the current
//                                             user's over them: a key of the user's
//                                             classes hides the machine's key of the same
//                                             name (its values), the subkeys of both are
//                                             listed
//   HKEY_CURRENT_CONFIG                       the current control set's current hardware
//                                             profile
// Links are found by name and never listed, so a walk reads each key once.
//
// The hive files are read whole when mounted; the files themselves are only written by
// Commit. Changes fail with kErrorAccessDenied until AllowChanges is called, and a change
// that would need a value over 16 KB written back (Windows keeps those in big-data records,
// which libhivex does not write) fails with kErrorNotSupported, with its reason in
// Refusals(). The Linux build only (libhivex).

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/RegistryStore.h"
#include "registry/hive/HiveFile.h"
#include "registry/hive/HiveTree.h"

namespace tq {

class HiveRegistryStore : public RegistryStore {
public:
    static constexpr RegResult kErrorNotSupported = 50;

    struct Hive {
        std::string hostFile;
        std::string mountPath; // such as HKEY_USERS\S-1-5-21-...
        std::vector<HiveChange> changes;
    };

    HiveRegistryStore();
    ~HiveRegistryStore() override;

    // Reads a hive file and mounts it as root\name, root HKEY_LOCAL_MACHINE or HKEY_USERS.
    // False with a message when the file cannot be read or the place is taken.
    bool Mount(const std::string& hostFile, RegKey root, std::string_view name, std::string& error);
    // Makes the links of what is mounted (CurrentControlSet, HKEY_CURRENT_CONFIG, each
    // user's Software\Classes) and HKEY_CURRENT_USER and HKEY_CLASSES_ROOT for the user
    // (a SID mounted under HKEY_USERS, or empty: no current user). Call after mounting.
    void SetCurrentUser(std::string_view sid);
    const std::string& CurrentUser() const { return currentUser_; }
    std::string CurrentUserKeyName() const override { return currentUser_; }

    // Lets changes through. beforeFirstChange runs once per hive file, before its first
    // change; when it returns false the change is refused (its message goes to Refusals()).
    void AllowChanges(std::function<bool(const Hive& hive, std::string& error)> beforeFirstChange);
    // Writes every changed hive file (see WriteHiveChanges). False with a message per hive
    // that could not be written; the others are written.
    bool Commit(std::vector<std::string>& errors, const std::function<bool()>& beforeRename = {});
    std::vector<Hive> Hives() const;
    std::vector<std::string> Refusals() const;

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

private:
    // A key as a handle sees it: one node, or for HKEY_CLASSES_ROOT the user's node over
    // the machine's (either may be missing).
    struct View {
        HiveNode* top = nullptr;
        HiveNode* under = nullptr;
        HiveNode* Main() const { return top ? top : under; }
    };
    struct Handle {
        View view;
        std::uint32_t access = 0;
        std::shared_ptr<std::vector<std::string>> mergedNames; // both layers' subkeys
    };

    RegResult Resolve(RegKey key, std::uint32_t needed, Handle& handle) const;
    RegResult Walk(View from, std::string_view subKey, View& result) const;
    RegKey AddHandle(View view, std::uint32_t access);
    std::vector<std::string> MergedNames(const View& view) const;
    // Checks that the node may change and records the change; kErrorSuccess when it may.
    RegResult BeginChange(HiveNode& node, HiveChange change);
    RegResult ChangeValues(HiveNode& node,
                           const std::function<void(std::vector<HiveNode::Value>&)>& edit);
    HiveNode* MachineNode(std::string_view path) const;

    HiveTree tree_;
    HiveNode* machine_;
    HiveNode* users_;
    HiveNode* empty_; // what an unmounted root shows
    View classes_, userView_, currentConfig_;
    std::string currentUser_;
    std::vector<Hive> hives_;
    std::vector<bool> backedUp_;
    bool changesAllowed_ = false;
    std::function<bool(const Hive&, std::string&)> beforeFirstChange_;
    std::vector<std::string> refusals_;

    mutable std::shared_mutex treeMutex_;
    mutable std::mutex handleMutex_;
    std::unordered_map<RegKey, Handle> handles_;
    RegKey nextHandle_ = 0x100000000ull;
};

} // namespace tq
