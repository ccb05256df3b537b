// The changing half of HiveRegistryStore: every change is made to the keys in memory and
// recorded for its hive file, which Commit writes.

#include <algorithm>

#include "platform/CaseFold.h"
#include "registry/RegistryPaths.h"
#include "registry/hive/HiveRegistryStore.h"

namespace tq {

// Every change passes here after it is prepared and before it is applied to the tree, so a refusal
// leaves memory and file untouched. A hive below 0 marks the store's own nodes. backedUp_ stays
// false after a refusal, so the next change to that hive asks beforeFirstChange_ again; once it
// agrees, it is not asked again. The change is only queued in hives_, and Commit writes it.
RegResult HiveRegistryStore::BeginChange(HiveNode& node, HiveChange change) {
    if (!changesAllowed_ || node.hive < 0) return kErrorAccessDenied;
    const size_t index = static_cast<size_t>(node.hive);
    if (!backedUp_[index]) {
        std::string error;
        if (beforeFirstChange_ && !beforeFirstChange_(hives_[index], error)) {
            refusals_.push_back(node.FullPath() + ": not changed: " + error);
            return kErrorAccessDenied;
        }
        backedUp_[index] = true;
    }
    hives_[index].changes.push_back(std::move(change));
    return kErrorSuccess;
}

RegResult
HiveRegistryStore::ChangeValues(HiveNode& node,
                                const std::function<void(std::vector<HiveNode::Value>&)>& edit) {
    // The edit works on a copy, so a refused change leaves node.values as they were.
    std::vector<HiveNode::Value> values = node.values;
    edit(values);
    // libhivex writes a key's values all at once, so every value the key keeps is written
    // again, and one it cannot write exactly stops the change.
    for (const HiveNode::Value& value : values)
        if (value.data.size() > kHiveMaxWritableData) {
            refusals_.push_back(node.FullPath() + ": not changed: the key holds a value of " +
                                std::to_string(value.data.size()) +
                                " bytes, which cannot be written back to the hive file exactly "
                                "(data over 16 KB)");
            return kErrorNotSupported;
        }
    HiveChange change{HiveChange::Kind::SetValues, node.PathInHive(), values};
    if (RegResult status = BeginChange(node, std::move(change)); status != kErrorSuccess)
        return status;
    node.values = std::move(values);
    node.valueHint.store(0, std::memory_order_relaxed);
    node.lastWrite = HiveNowFileTime();
    return kErrorSuccess;
}

RegResult HiveRegistryStore::CreateKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                                       RegKey& result, bool* created) {
    result = kNoKey;
    if (created) *created = false;
    Handle handle;
    if (RegResult status = Resolve(parent, kKeyCreateSubKey, handle); status != kErrorSuccess)
        return status;
    std::vector<std::string_view> names;
    // The path is split before the lock; an empty subKey makes no key and returns a new handle to
    // the parent's own view, with created false.
    if (!SplitSubKeyPath(subKey, names)) return kErrorBadPathname;
    std::unique_lock lock(treeMutex_);
    View view = handle.view;
    if (view.Main()->deleted) return kErrorKeyDeleted;
    bool madeLast = false;
    for (std::string_view name : names) {
        View next{view.top ? view.top->Find(name) : nullptr,
                  view.under ? view.under->Find(name) : nullptr};
        // Only the last name decides created: a path whose last key already existed gives false
        // even when keys above it were made.
        madeLast = !next.Main();
        if (madeLast) {
            // A new key goes where its parent's values come from: under HKEY_CLASSES_ROOT
            // into the user's classes when the parent is there, else the machine's.
            HiveNode* owner = view.Main();
            HiveNode* kid = tree_.NewNode(std::string(name), owner->hive);
            std::vector<std::string> path = owner->PathInHive();
            path.emplace_back(name);
            // The change is recorded before the node is inserted, so a refusal leaves the tree as
            // it was; keys made earlier along the same path stay.
            if (RegResult status =
                    BeginChange(*owner, HiveChange{HiveChange::Kind::CreateKey, path, {}});
                status != kErrorSuccess)
                return status;
            kid->lastWrite = HiveNowFileTime();
            owner->Insert(kid);
            owner->lastWrite = kid->lastWrite;
            // The new key sits in the layer its owner came from, and below it the view has one
            // layer, so the rest of the path lands in the same hive.
            next = view.top ? View{kid, nullptr} : View{nullptr, kid};
        }
        view = next;
    }
    if (created) *created = madeLast;
    result = AddHandle(view, access);
    return kErrorSuccess;
}

RegResult HiveRegistryStore::DeleteKey(RegKey parent, std::string_view subKey) {
    Handle handle;
    if (RegResult status = Resolve(parent, 0, handle); status != kErrorSuccess) return status;
    std::unique_lock lock(treeMutex_);
    View view;
    if (RegResult status = Walk(handle.view, subKey, view); status != kErrorSuccess) return status;
    // Of a class in both layers the user's goes; the machine's then shows again.
    HiveNode* victim = view.Main();
    HiveNode* owner = victim->parent;
    // A hive's root and the store's own roots stay.
    if (!owner || owner->hive != victim->hive) return kErrorAccessDenied;
    if (!victim->kids.empty()) return kErrorAccessDenied;
    HiveChange change{HiveChange::Kind::DeleteKey, victim->PathInHive(), {}};
    if (RegResult status = BeginChange(*victim, std::move(change)); status != kErrorSuccess)
        return status;
    // Marked deleted so that other handles still on it get kErrorKeyDeleted.
    victim->deleted = true;
    owner->Remove(victim);
    owner->lastWrite = HiveNowFileTime();
    return kErrorSuccess;
}

RegResult HiveRegistryStore::DeleteValue(RegKey key, std::string_view name) {
    Handle handle;
    if (RegResult status = Resolve(key, kKeySetValue, handle); status != kErrorSuccess)
        return status;
    std::unique_lock lock(treeMutex_);
    HiveNode* node = handle.view.Main();
    if (node->deleted) return kErrorKeyDeleted;
    // Checked here so that the edit below always finds the value it erases; names match regardless
    // of case.
    if (!node->FindValue(name)) return kErrorFileNotFound;
    return ChangeValues(*node, [&](std::vector<HiveNode::Value>& values) {
        values.erase(std::find_if(values.begin(), values.end(), [&](const HiveNode::Value& v) {
            return EqualsIgnoreCase(v.name, name);
        }));
    });
}

RegResult HiveRegistryStore::SetValue(RegKey key, std::string_view name, std::uint32_t type,
                                      const void* data, std::uint32_t size) {
    // Null data is accepted with size 0 and stores empty data.
    if (size > 0 && !data) return kErrorInvalidParameter;
    Handle handle;
    if (RegResult status = Resolve(key, kKeySetValue, handle); status != kErrorSuccess)
        return status;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::unique_lock lock(treeMutex_);
    HiveNode* node = handle.view.Main();
    if (node->deleted) return kErrorKeyDeleted;
    return ChangeValues(*node, [&](std::vector<HiveNode::Value>& values) {
        auto it = std::find_if(values.begin(), values.end(), [&](const HiveNode::Value& v) {
            return EqualsIgnoreCase(v.name, name);
        });
        // A new name goes at the end; an existing value keeps its place and its stored spelling,
        // taking the new type and data. Data over kHiveMaxWritableData is then refused by
        // ChangeValues.
        if (it == values.end()) it = values.insert(values.end(), {std::string(name), type, {}});
        it->type = type;
        it->data.assign(bytes, bytes + size);
    });
}

} // namespace tq
