/*
 * Keeps mounted hive files as one in-memory tree below two store roots, HKEY_LOCAL_MACHINE and
 * HKEY_USERS, and answers the reading half of RegistryStore from it. Mount reads a hive into the
 * tree and appends it to hives_, whose position is also the index every node of that hive carries.
 * SetCurrentUser then builds the links and the views that HKEY_CURRENT_USER, HKEY_CLASSES_ROOT and
 * HKEY_CURRENT_CONFIG return. A handle is a View of one or two nodes plus the access it was opened
 * with: Resolve turns a key into one, Walk follows a subkey path through both layers, and the
 * query methods read the view's main node. treeMutex_ guards the tree (shared for reads) and
 * handleMutex_ the handle table.
 */
#include "registry/hive/HiveRegistryStore.h"

#include <algorithm>
#include <cstdio>

#include "platform/CaseFold.h"
#include "registry/RegistryPaths.h"

namespace tq {

namespace {

// Windows counts name lengths in UTF-16 code units.
std::uint32_t Utf16Length(std::string_view utf8) {
    std::uint32_t n = 0;
    for (unsigned char c : utf8) {
        // Each byte that starts a UTF-8 sequence counts once, and a four-byte lead (0xF0 to 0xF7)
        // once more for its surrogate pair: "é" (C3 A9) gives 1, U+1F600 (F0 9F 98 80) gives 2.
        if ((c & 0xC0) != 0x80) ++n;
        if ((c & 0xF8) == 0xF0) ++n;
    }
    return n;
}

} // namespace

HiveRegistryStore::HiveRegistryStore() {
    // The three store nodes carry hive -1, which BeginChange refuses, so no change reaches them;
    // empty_ is what every root view shows until SetCurrentUser finds something mounted.
    machine_ = tree_.NewNode("HKEY_LOCAL_MACHINE", -1);
    users_ = tree_.NewNode("HKEY_USERS", -1);
    empty_ = tree_.NewNode("", -1);
    classes_ = userView_ = currentConfig_ = View{empty_, nullptr};
}

HiveRegistryStore::~HiveRegistryStore() = default;

bool HiveRegistryStore::Mount(const std::string& hostFile, RegKey root, std::string_view name,
                              std::string& error) {
    HiveNode* container = root == kHKeyLocalMachine ? machine_
                          : root == kHKeyUsers      ? users_
                                                    : nullptr;
    std::unique_lock lock(treeMutex_);
    // Only one plain name directly below HKEY_LOCAL_MACHINE or HKEY_USERS is a mount point; a
    // backslash would place the hive deeper.
    if (!container || name.empty() || name.find('\\') != std::string_view::npos) {
        error = "a hive is mounted as a key directly below HKEY_LOCAL_MACHINE or HKEY_USERS";
        return false;
    }
    if (container->Find(name)) {
        error = container->name + "\\" + std::string(name) + " is mounted twice";
        return false;
    }
    HiveNode* hiveRoot = nullptr;
    // The index is the hive's coming position in hives_ and backedUp_, which BeginChange looks up
    // through node.hive; both are appended only after the read succeeds, so a failed read leaves
    // them in step.
    const int index = static_cast<int>(hives_.size());
    if (!ReadHiveFile(hostFile, index, name, tree_, hiveRoot, error)) return false;
    container->Insert(hiveRoot);
    hives_.push_back({hostFile, container->name + "\\" + std::string(name), {}});
    backedUp_.push_back(false);
    return true;
}

HiveNode* HiveRegistryStore::MachineNode(std::string_view path) const {
    std::vector<std::string_view> names;
    SplitSubKeyPath(path, names);
    // Steps down one name at a time and stays null once a name is missing; it takes no lock of its
    // own, and SetCurrentUser calls it under treeMutex_.
    HiveNode* node = machine_;
    for (std::string_view name : names)
        if (node) node = node->Find(name);
    return node;
}

void HiveRegistryStore::SetCurrentUser(std::string_view sid) {
    std::unique_lock lock(treeMutex_);
    // CurrentControlSet is the set SYSTEM\Select\Current numbers (ControlSet001 without it).
    if (HiveNode* system = machine_->Find("SYSTEM"); system && system->hive >= 0) {
        unsigned current = 1;
        if (HiveNode* select = system->Find("Select"))
            if (HiveNode::Value* value = select->FindValue("Current");
                value && value->type == kRegDword && value->data.size() == 4)
                current = value->data[0] | value->data[1] << 8 | value->data[2] << 16 |
                          static_cast<unsigned>(value->data[3]) << 24;
        char name[32];
        std::snprintf(name, sizeof name, "ControlSet%03u", current);
        // Cleared first so that calling again replaces the link rather than adding a second one.
        system->links.clear();
        HiveNode* set = system->Find(name);
        if (set) system->links.emplace_back("CurrentControlSet", set);
        HiveNode* profiles = set ? set->Find("Hardware Profiles") : nullptr;
        HiveNode* config = profiles ? profiles->Find("Current") : nullptr;
        // Without a Current profile, profile 0001 is used; with no Hardware Profiles key or
        // neither profile, HKEY_CURRENT_CONFIG shows the empty node.
        if (profiles && !config) config = profiles->Find("0001");
        currentConfig_ = View{config ? config : empty_, nullptr};
    }
    // A user's Software\Classes is that user's classes hive; a Classes key in NTUSER.DAT
    // itself is only the link Windows makes there at log-on.
    for (HiveNode* user : users_->kids) {
        HiveNode* classes = users_->Find(user->name + "_Classes");
        HiveNode* software = user->Find("Software");
        if (!classes || !software) continue;
        // The parent test limits this to a real subkey of Software; it is removed in memory only,
        // with no HiveChange recorded, so the file still holds it.
        if (HiveNode* old = software->Find("Classes"); old && old->parent == software)
            software->Remove(old);
        software->links = {{"Classes", classes}};
    }
    currentUser_ = std::string(sid);
    // An empty or unmounted SID leaves HKEY_CURRENT_USER on the empty node.
    HiveNode* user = sid.empty() ? nullptr : users_->Find(sid);
    userView_ = View{user ? user : empty_, nullptr};
    HiveNode* userClasses = sid.empty() ? nullptr : users_->Find(currentUser_ + "_Classes");
    HiveNode* machineClasses = MachineNode("SOFTWARE\\Classes");
    // HKEY_CLASSES_ROOT puts the user's classes hive over SOFTWARE\Classes; either layer may be
    // null, and with both missing it shows the empty node.
    classes_ =
        (userClasses || machineClasses) ? View{userClasses, machineClasses} : View{empty_, nullptr};
}

void HiveRegistryStore::AllowChanges(
    std::function<bool(const Hive& hive, std::string& error)> beforeFirstChange) {
    std::unique_lock lock(treeMutex_);
    changesAllowed_ = true;
    beforeFirstChange_ = std::move(beforeFirstChange);
}

bool HiveRegistryStore::Commit(std::vector<std::string>& errors,
                               const std::function<bool()>& beforeRename) {
    std::unique_lock lock(treeMutex_);
    bool ok = true;
    // A hive whose write fails keeps its recorded changes, so a later Commit tries them again; the
    // loop goes on to the other hives.
    for (Hive& hive : hives_) {
        if (hive.changes.empty()) continue;
        std::string error;
        if (!WriteHiveChanges(hive.hostFile, hive.changes, error, beforeRename)) {
            errors.push_back(error);
            ok = false;
            continue;
        }
        hive.changes.clear();
    }
    return ok;
}

std::vector<HiveRegistryStore::Hive> HiveRegistryStore::Hives() const {
    std::shared_lock lock(treeMutex_);
    // Returned by copy so the caller reads it after the lock is released.
    return hives_;
}

std::vector<std::string> HiveRegistryStore::Refusals() const {
    std::shared_lock lock(treeMutex_);
    return refusals_;
}

RegResult HiveRegistryStore::Resolve(RegKey key, std::uint32_t needed, Handle& handle) const {
    // Predefined keys have no table entry: they get full access, so needed is not checked for
    // them, and their views are those SetCurrentUser last built; a predefined key the store does
    // not serve sees the empty node.
    if (IsPredefinedKey(key)) {
        handle = Handle{};
        handle.access = kKeyAllAccess;
        switch (key) {
        case kHKeyLocalMachine:
            handle.view = View{machine_, nullptr};
            break;
        case kHKeyUsers:
            handle.view = View{users_, nullptr};
            break;
        case kHKeyCurrentUser:
            handle.view = userView_;
            break;
        case kHKeyClassesRoot:
            handle.view = classes_;
            break;
        case kHKeyCurrentConfig:
            handle.view = currentConfig_;
            break;
        default:
            handle.view = View{empty_, nullptr};
        }
        return kErrorSuccess;
    }
    std::lock_guard lock(handleMutex_);
    auto it = handles_.find(key);
    if (it == handles_.end()) return kErrorInvalidHandle;
    // Every bit of needed must be in the access the handle was opened with; needed 0 always
    // passes.
    if ((it->second.access & needed) != needed) return kErrorAccessDenied;
    handle = it->second;
    return kErrorSuccess;
}

RegResult HiveRegistryStore::Walk(View from, std::string_view subKey, View& result) const {
    std::vector<std::string_view> names;
    if (!SplitSubKeyPath(subKey, names)) return kErrorBadPathname;
    // Checked at the start so that a handle to a deleted key fails even with an empty path.
    if (from.Main()->deleted) return kErrorKeyDeleted;
    for (std::string_view name : names) {
        // Each name is looked up in both layers and the walk fails only when both lack it: .txt
        // present only in the machine's classes gives View{nullptr, machine's .txt}, and the rest
        // of the path follows that layer alone.
        View next{from.top ? from.top->Find(name) : nullptr,
                  from.under ? from.under->Find(name) : nullptr};
        if (!next.Main()) return kErrorFileNotFound;
        from = next;
    }
    result = from;
    return kErrorSuccess;
}

RegKey HiveRegistryStore::AddHandle(View view, std::uint32_t access) {
    std::lock_guard lock(handleMutex_);
    // Handle numbers start at 0x100000000, above any 32-bit value, and only grow, so a closed
    // number is not handed out again.
    const RegKey key = nextHandle_++;
    handles_.emplace(key, Handle{view, access, nullptr});
    return key;
}

std::vector<std::string> HiveRegistryStore::MergedNames(const View& view) const {
    std::vector<std::string> names;
    for (const HiveNode* layer : {view.top, view.under})
        if (layer && !layer->deleted)
            for (const HiveNode* kid : layer->kids)
                names.push_back(kid->name);
    // The top layer's names come first and stable_sort keeps that order among names equal apart
    // from case, so unique keeps the user's spelling: txtfile over the machine's TxtFile.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareIgnoreCase(a, b) < 0;
    });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) {
                                return EqualsIgnoreCase(a, b);
                            }),
                names.end());
    return names;
}

RegResult HiveRegistryStore::OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                                     RegKey& result) {
    result = kNoKey;
    Handle handle;
    // Opening asks for no access on the parent handle.
    if (RegResult status = Resolve(parent, 0, handle); status != kErrorSuccess) return status;
    std::shared_lock lock(treeMutex_);
    View view;
    if (RegResult status = Walk(handle.view, subKey, view); status != kErrorSuccess) return status;
    // An empty path, or one of backslashes only, on a predefined key returns that key itself
    // rather than a new handle.
    if (IsPredefinedKey(parent) && subKey.find_first_not_of('\\') == std::string_view::npos) {
        result = parent; // the root itself, as Wine hands it back
        return kErrorSuccess;
    }
    // The requested access is stored, not checked; Resolve compares it against what later calls
    // need.
    result = AddHandle(view, access);
    return kErrorSuccess;
}

RegResult HiveRegistryStore::CloseKey(RegKey key) {
    if (IsPredefinedKey(key)) return kErrorSuccess;
    std::lock_guard lock(handleMutex_);
    // Closing the same key twice gives kErrorInvalidHandle the second time.
    return handles_.erase(key) ? kErrorSuccess : kErrorInvalidHandle;
}

RegResult HiveRegistryStore::EnumKey(RegKey key, std::uint32_t index, std::string& name) {
    name.clear();
    Handle handle;
    if (RegResult status = Resolve(key, kKeyEnumerateSubKeys, handle); status != kErrorSuccess)
        return status;
    std::shared_lock lock(treeMutex_);
    const HiveNode* node = handle.view.Main();
    if (node->deleted) return kErrorKeyDeleted;
    // With one layer, the node's subkeys are listed directly in their stored order.
    if (!(handle.view.top && handle.view.under)) {
        if (index >= node->kids.size()) return kErrorNoMoreItems;
        name = node->kids[index]->name;
        return kErrorSuccess;
    }
    // Both layers: their names merged once per listing (index 0 starts one).
    std::shared_ptr<std::vector<std::string>> names = handle.mergedNames;
    // The merged list is rebuilt at index 0 and stored in the handle's entry, so later indices of
    // one listing read the same list even if keys change meanwhile; a predefined key
    // (HKEY_CLASSES_ROOT itself) has no entry and rebuilds the list on every call, and a handle
    // closed meanwhile simply drops it.
    if (!names || index == 0) {
        names = std::make_shared<std::vector<std::string>>(MergedNames(handle.view));
        std::lock_guard handles(handleMutex_);
        if (auto it = handles_.find(key); it != handles_.end()) it->second.mergedNames = names;
    }
    if (index >= names->size()) return kErrorNoMoreItems;
    name = (*names)[index];
    return kErrorSuccess;
}

RegResult HiveRegistryStore::EnumValue(RegKey key, std::uint32_t index, std::string& name,
                                       std::uint32_t* type, RegBytes* data) {
    name.clear();
    Handle handle;
    if (RegResult status = Resolve(key, kKeyQueryValue, handle); status != kErrorSuccess)
        return status;
    std::shared_lock lock(treeMutex_);
    const HiveNode* node = handle.view.Main();
    if (node->deleted) return kErrorKeyDeleted;
    // Only the main node's values are listed: under HKEY_CLASSES_ROOT a user's key hides the
    // machine's values entirely.
    if (index >= node->values.size()) return kErrorNoMoreItems;
    const HiveNode::Value& value = node->values[index];
    name = value.name;
    if (type) *type = value.type;
    if (data) *data = value.data;
    return kErrorSuccess;
}

RegResult HiveRegistryStore::QueryInfoKey(RegKey key, TRegKeyInfo& info) {
    info = TRegKeyInfo{};
    Handle handle;
    if (RegResult status = Resolve(key, kKeyQueryValue, handle); status != kErrorSuccess)
        return status;
    std::shared_lock lock(treeMutex_);
    const HiveNode* node = handle.view.Main();
    if (node->deleted) return kErrorKeyDeleted;
    // Subkeys are counted through the merged names, so a name in both layers counts once; values,
    // as in EnumValue, come from the main node only. Name lengths are in UTF-16 units, MaxDataLen
    // in bytes.
    if (handle.view.top && handle.view.under) {
        const std::vector<std::string> names = MergedNames(handle.view);
        info.NumSubKeys = static_cast<std::uint32_t>(names.size());
        for (const std::string& name : names)
            info.MaxSubKeyLen = std::max(info.MaxSubKeyLen, Utf16Length(name));
    } else {
        info.NumSubKeys = static_cast<std::uint32_t>(node->kids.size());
        for (const HiveNode* kid : node->kids)
            info.MaxSubKeyLen = std::max(info.MaxSubKeyLen, Utf16Length(kid->name));
    }
    info.NumValues = static_cast<std::uint32_t>(node->values.size());
    for (const HiveNode::Value& value : node->values) {
        info.MaxValueLen = std::max(info.MaxValueLen, Utf16Length(value.name));
        info.MaxDataLen = std::max(info.MaxDataLen, static_cast<std::uint32_t>(value.data.size()));
    }
    info.LastWriteTime = node->lastWrite;
    return kErrorSuccess;
}

RegResult HiveRegistryStore::QueryValue(RegKey key, std::string_view name, std::uint32_t* type,
                                        std::uint32_t* size, RegBytes* data) {
    Handle handle;
    if (RegResult status = Resolve(key, kKeyQueryValue, handle); status != kErrorSuccess)
        return status;
    std::shared_lock lock(treeMutex_);
    HiveNode* node = handle.view.Main();
    if (node->deleted) return kErrorKeyDeleted;
    const HiveNode::Value* value = node->FindValue(name);
    // A missing value gives kErrorFileNotFound; type, size and data are each filled only when
    // their pointer is given.
    if (!value) return kErrorFileNotFound;
    if (type) *type = value->type;
    if (size) *size = static_cast<std::uint32_t>(value->data.size());
    if (data) *data = value->data;
    return kErrorSuccess;
}

} // namespace tq
