/*
 * An in-memory registry that serves the RegistryStore calls. Each Node keeps its subkeys sorted by
 * LessSubKey and its values in creation order. Handle numbers map to nodes with an access mask in
 * handles_, which handleMutex_ guards, while treeMutex_ guards the tree: shared for reads, unique
 * for changes. The constructor builds the predefined roots, and some of them are nodes nested
 * inside others, so a write through one shows through the other. When mergedClasses_ is set,
 * HKEY_CLASSES_ROOT and the handles opened below it see the user's and the machine's classes
 * together, with subkey lists merged and cached until shape_ changes.
 */
#include "registry/MemoryRegistryStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/CaseFold.h"
#include "registry/RegistryPaths.h"

namespace tq {

namespace {

// Windows' file time: 100 ns units since 1601-01-01 UTC.
std::uint64_t NowFileTime() {
    using namespace std::chrono;
    auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // An epoch time of 0 yields the added constant itself; each 100 ns after the epoch adds 1.
    return static_cast<std::uint64_t>(since1970 / 100) + 116444736000000000ull;
}

constexpr unsigned char FoldLower(unsigned char c) {
    // Only ASCII A-Z are changed; every other byte comes back as it is.
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Subkey order: ASCII letters folded to lower case, as Wine sorts them; every other letter
// by its upper-case form, so that names equal ignoring case (Ä/ä) are one name.
struct LessSubKey {
    using is_transparent = void;
    // For example, "abc" sorts before "ABD" because c < d after folding, and "ab" sorts before
    // "abc" because the loop runs out of "ab" first and the final test then holds. Equal names,
    // ignoring case, are not less either way.
    bool operator()(std::string_view a, std::string_view b) const {
        size_t ia = case_fold_detail::EqualStart(a, b);
        size_t ib = ia;
        while (ia < a.size() && ib < b.size()) {
            const unsigned char x = static_cast<unsigned char>(a[ia]);
            const unsigned char y = static_cast<unsigned char>(b[ib]);
            if (x < 0x80 && y < 0x80) {
                if (FoldLower(x) != FoldLower(y)) return FoldLower(x) < FoldLower(y);
                ++ia;
                ++ib;
                continue;
            }
            const case_fold_detail::TFolded fx = case_fold_detail::FoldedAt(a, ia);
            const case_fold_detail::TFolded fy = case_fold_detail::FoldedAt(b, ib);
            const uint32_t kx = x < 0x80 ? FoldLower(x) : fx.Code;
            const uint32_t ky = y < 0x80 ? FoldLower(y) : fy.Code;
            if (kx != ky) return kx < ky;
            ia += fx.Length;
            ib += fy.Length;
        }
        return ia == a.size() && ib < b.size();
    }
};

// Windows counts name lengths in UTF-16 code units.
std::uint32_t Utf16Length(std::string_view utf8) {
    // For example, "é" (two bytes) counts 1, and a four-byte character counts 2: one for its lead
    // byte and one for the second surrogate.
    std::uint32_t n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++n; // one unit per sequence start
        if ((c & 0xF8) == 0xF0) ++n; // a four-byte sequence needs a surrogate pair
    }
    return n;
}

} // namespace

struct MemoryRegistryStore::Node {
    struct Value {
        std::string name;
        std::uint32_t type = kRegNone;
        RegBytes data;
    };

    struct SubKey {
        std::string name;
        NodePtr node;
    };
    // Sorted as the store enumerates them; a vector keeps enumeration by index cheap for
    // keys with thousands of subkeys (HKEY_CLASSES_ROOT, CLSID).
    std::vector<SubKey> subkeys;
    std::vector<Value> values; // creation order
    // The creation time, renewed when a subkey is added or removed and when a value is set or
    // deleted. QueryInfoKey reports it.
    std::uint64_t lastWrite = NowFileTime();
    // Set by DeleteKey. Every call checks it under the tree lock, so a handle still open on a
    // deleted key gets kErrorKeyDeleted.
    bool deleted = false;
    bool pinned = false;    // a root or the target of a linked root: never deleted
    // Not owning: the parent's subkeys vector holds the shared pointer to this node.
    Node* parent = nullptr; // the key holding this one; null for roots
    // Where the next search of a value by name starts (readers on several threads move it:
    // only a hint).
    std::atomic<std::uint32_t> valueHint{0};

    // The first entry that is not less than name, which is where that name is or would be
    // inserted.
    std::vector<SubKey>::iterator LowerBound(std::string_view name) {
        return std::lower_bound(
            subkeys.begin(), subkeys.end(), name,
            [](const SubKey& entry, std::string_view n) { return LessSubKey()(entry.name, n); });
    }

    NodePtr FindSubKey(std::string_view name) {
        auto it = LowerBound(name);
        // A match is an entry where neither name is less, so "software" finds "Software".
        return (it != subkeys.end() && !LessSubKey()(name, it->name)) ? it->node : nullptr;
    }

    // AddSubKey does not check for an existing entry with this name; callers look it up with
    // FindSubKey first.
    NodePtr AddSubKey(std::string_view name) {
        auto child = std::make_shared<Node>();
        child->parent = this;
        subkeys.insert(LowerBound(name), SubKey{std::string(name), child});
        lastWrite = NowFileTime();
        return child;
    }

    // The child is found by node identity, not by name, and must be in the list.
    void RemoveSubKey(const Node* child) {
        subkeys.erase(std::find_if(subkeys.begin(), subkeys.end(),
                                   [&](const SubKey& entry) { return entry.node.get() == child; }));
        lastWrite = NowFileTime();
    }

    // Names are unique within a key, so the search may start anywhere: it starts at the
    // value found last. A walk reads a key's values one after the other, each by name (its
    // type, then its data), and finds each within two comparisons instead of comparing
    // every name before it (keys with thousands of values, such as the MUI cache, made that
    // quadratic).
    Value* FindValue(std::string_view name) {
        const size_t count = values.size();
        // Example: with 3 values and the hint at 2, a search for the first value checks index 2,
        // wraps to 0 and finds it there. No search checks more than count entries.
        size_t at = valueHint.load(std::memory_order_relaxed);
        if (at >= count) at = 0;
        for (size_t step = 0; step < count; ++step, ++at) {
            if (at == count) at = 0;
            if (EqualsIgnoreCase(values[at].name, name)) {
                valueHint.store(static_cast<std::uint32_t>(at), std::memory_order_relaxed);
                return &values[at];
            }
        }
        return nullptr;
    }
};

// Each new handle takes the next number, so numbers are never reused while the store lives.
MemoryRegistryStore::MemoryRegistryStore(std::string currentUserSid)
    : userSid_(std::move(currentUserSid)), nextHandle_(0x100000000ull) {
    auto makeRoot = [] {
        auto node = std::make_shared<Node>();
        node->pinned = true;
        return node;
    };
    auto makePath = [](const NodePtr& from, std::initializer_list<const char*> names) {
        NodePtr node = from;
        for (const char* name : names) {
            NodePtr child = node->FindSubKey(name);
            node = child ? child : node->AddSubKey(name);
        }
        node->pinned = true;
        return node;
    };
    NodePtr machine = makeRoot();
    NodePtr users = makeRoot();
    roots_[kHKeyLocalMachine] = machine;
    roots_[kHKeyUsers] = users;
    // HKEY_CLASSES_ROOT is the same node as Software\Classes of the machine root, not a copy.
    roots_[kHKeyClassesRoot] = makePath(machine, {"Software", "Classes"});
    roots_[kHKeyCurrentConfig] =
        makePath(machine, {"System", "CurrentControlSet", "Hardware Profiles", "Current"});
    makePath(users, {".DEFAULT"});
    // HKEY_CURRENT_USER is the HKEY_USERS subkey named by the SID given to the constructor. Like
    // every node made by makePath, it is pinned and cannot be deleted.
    roots_[kHKeyCurrentUser] = makePath(users, {userSid_.c_str()});
    roots_[kHKeyPerformanceData] = makeRoot();
    roots_[kHKeyDynData] = makeRoot();
}

MemoryRegistryStore::~MemoryRegistryStore() = default;

MemoryRegistryStore::NodePtr MemoryRegistryStore::Resolve(RegKey key, std::uint32_t needed,
                                                          RegResult& result) const {
    result = kErrorSuccess;
    // Predefined keys skip both the handle table and the access check.
    if (IsPredefinedKey(key)) return roots_.at(key);
    std::lock_guard lock(handleMutex_);
    auto it = handles_.find(key);
    if (it == handles_.end()) {
        result = kErrorInvalidHandle;
        return nullptr;
    }
    // Every bit in needed must be in the handle's access; needed 0 always passes.
    if ((it->second.access & needed) != needed) {
        result = kErrorAccessDenied;
        return nullptr;
    }
    return it->second.node;
}

RegKey MemoryRegistryStore::AddHandle(NodePtr node, std::uint32_t access, const ClassesPair& pair) {
    std::lock_guard lock(handleMutex_);
    RegKey key = nextHandle_++;
    // The merged-name cache of a new handle starts empty, with shape 0.
    handles_.emplace(key, Handle{std::move(node), access, pair.user, pair.machine, nullptr, 0});
    return key;
}

bool MemoryRegistryStore::MergedClassesKey(RegKey key, ClassesPair& pair) const {
    pair = ClassesPair{};
    if (!mergedClasses_) return false;
    // The root's pair is built each time: the machine's classes, plus the current user's
    // Software\Classes when it exists.
    if (key == kHKeyClassesRoot) {
        pair.machine = roots_.at(kHKeyClassesRoot);
        NodePtr software = roots_.at(kHKeyCurrentUser)->FindSubKey("Software");
        if (software) pair.user = software->FindSubKey("Classes");
        return true;
    }
    if (IsPredefinedKey(key)) return false;
    std::lock_guard lock(handleMutex_);
    auto it = handles_.find(key);
    // A handle qualifies only if it was opened below a merged classes key, so it carries at least
    // one side of the pair.
    if (it == handles_.end() || (!it->second.user && !it->second.machine)) return false;
    pair.user = it->second.user;
    pair.machine = it->second.machine;
    return true;
}

bool MemoryRegistryStore::FindClassesKey(const ClassesPair& from,
                                         std::span<const std::string_view> names,
                                         ClassesPair& found) {
    // found may be the same object as from; CreateKey calls it that way to drop deleted sides.
    found = from;
    // A side whose node has been deleted drops out before the walk. Each side then follows the
    // names separately, and the result is true when either hive has the whole path.
    if (found.user && found.user->deleted) found.user = nullptr;
    if (found.machine && found.machine->deleted) found.machine = nullptr;
    for (std::string_view name : names) {
        if (found.user) found.user = found.user->FindSubKey(name);
        if (found.machine) found.machine = found.machine->FindSubKey(name);
    }
    return found.user || found.machine;
}

std::shared_ptr<const std::vector<std::string>>
MemoryRegistryStore::MergedSubKeys(RegKey key, const ClassesPair& pair) {
    // shape_ is read before the lock is taken. Any key created or deleted raises shape_, which
    // makes cached lists stale.
    const std::uint64_t shape = shape_.load();
    std::lock_guard lock(handleMutex_);
    // Predefined keys have no entry in handles_, so the root's list lives in rootSubKeys_.
    auto* names = &rootSubKeys_;
    auto* namesShape = &rootSubKeysShape_;
    if (auto it = handles_.find(key); it != handles_.end()) {
        names = &it->second.subKeys;
        namesShape = &it->second.subKeysShape;
    }
    if (*names && *namesShape == shape) return *names;
    // Both lists are sorted the same way: one merging pass; a name of both is taken once,
    // in the user's spelling.
    auto merged = std::make_shared<std::vector<std::string>>();
    // Both sides must exist; the callers check pair.user and pair.machine before calling.
    const auto& a = pair.user->subkeys;
    const auto& b = pair.machine->subkeys;
    for (size_t i = 0, j = 0; i < a.size() || j < b.size();) {
        // Example: user [b, d] and machine [B, c]. b and B are equal, so both advance and "b" is
        // taken. Then c < d takes "c" from the machine. Then "d" from the user, giving b, c, d.
        const bool fromA = j == b.size() || (i < a.size() && !LessSubKey()(b[j].name, a[i].name));
        const bool fromB = i == a.size() || (j < b.size() && !LessSubKey()(a[i].name, b[j].name));
        merged->push_back(fromA ? a[i].name : b[j].name);
        i += fromA ? 1 : 0;
        j += fromB ? 1 : 0;
    }
    *names = merged;
    *namesShape = shape;
    return merged;
}

size_t MemoryRegistryStore::OpenHandleCount() const {
    std::lock_guard lock(handleMutex_);
    return handles_.size();
}

RegResult MemoryRegistryStore::OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                                       RegKey& result) {
    result = kNoKey;
    RegResult status = kErrorSuccess;
    // Opening below a handle needs no access bits on that handle.
    NodePtr node = Resolve(parent, 0, status);
    if (!node) return status;
    std::vector<std::string_view> names;
    // A path that SplitSubKeyPath rejects fails before any lock is taken.
    if (!SplitSubKeyPath(subKey, names)) return kErrorBadPathname;
    std::shared_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    // No handle is added for this case, and CloseKey of a predefined key is a no-op, so nothing
    // has to be closed later.
    if (names.empty() && IsPredefinedKey(parent)) {
        result = parent; // as Wine does: the root itself
        return kErrorSuccess;
    }
    if (ClassesPair pair; MergedClassesKey(parent, pair)) {
        ClassesPair found;
        if (!FindClassesKey(pair, names, found)) return kErrorFileNotFound;
        // The new handle records the pair it was found at, so later calls on it see merged
        // classes.
        result = AddHandle(found.Own(), access, found);
        return kErrorSuccess;
    }
    for (std::string_view name : names) {
        node = node->FindSubKey(name);
        if (!node) return kErrorFileNotFound;
    }
    // An empty path below a handle makes a second handle on the same node.
    result = AddHandle(std::move(node), access);
    return kErrorSuccess;
}

RegResult MemoryRegistryStore::CreateKey(RegKey parent, std::string_view subKey,
                                         std::uint32_t access, RegKey& result, bool* created) {
    result = kNoKey;
    if (created) *created = false;
    RegResult status = kErrorSuccess;
    // Creating needs kKeyCreateSubKey on the parent handle; predefined parents pass without a
    // check.
    NodePtr node = Resolve(parent, kKeyCreateSubKey, status);
    if (!node) return status;
    std::vector<std::string_view> names;
    if (!SplitSubKeyPath(subKey, names)) return kErrorBadPathname;
    std::unique_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    bool madeLast = false;
    if (ClassesPair at; MergedClassesKey(parent, at)) {
        // When both sides of the starting pair have been deleted there is nowhere to create
        // anything.
        if (!FindClassesKey(at, {}, at)) return kErrorKeyDeleted;
        for (std::string_view name : names) {
            ClassesPair next;
            FindClassesKey(at, {&name, 1}, next);
            madeLast = !next.user && !next.machine;
            // A key neither hive has goes to the machine's classes, unless only the user
            // has the key it is made in.
            if (madeLast && at.machine)
                next.machine = at.machine->AddSubKey(name);
            else if (madeLast)
                next.user = at.user->AddSubKey(name);
            // Every key made raises shape_, so cached merged lists are rebuilt on their next use.
            if (madeLast) ++shape_;
            at = next;
        }
        // created reports only the last name in the path; keys made higher up do not count. An
        // empty path reports false and returns a handle to the parent's node.
        if (created) *created = madeLast;
        result = AddHandle(at.Own(), access, at);
        return kErrorSuccess;
    }
    for (std::string_view name : names) {
        NodePtr child = node->FindSubKey(name);
        madeLast = !child;
        if (madeLast) ++shape_;
        node = child ? child : node->AddSubKey(name);
    }
    if (created) *created = madeLast;
    result = AddHandle(std::move(node), access);
    return kErrorSuccess;
}

RegResult MemoryRegistryStore::CloseKey(RegKey key) {
    // Predefined keys always succeed. Closing an unknown handle, or closing the same handle twice,
    // gives kErrorInvalidHandle.
    if (IsPredefinedKey(key)) return kErrorSuccess;
    std::lock_guard lock(handleMutex_);
    return handles_.erase(key) ? kErrorSuccess : kErrorInvalidHandle;
}

RegResult MemoryRegistryStore::DeleteKey(RegKey parent, std::string_view subKey) {
    RegResult status = kErrorSuccess;
    NodePtr node = Resolve(parent, 0, status);
    if (!node) return status;
    std::vector<std::string_view> names;
    if (!SplitSubKeyPath(subKey, names)) return kErrorBadPathname;
    std::unique_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    // An empty path deletes the key the handle itself names.
    Node* owner = node->parent;
    Node* victim = node.get();
    NodePtr child; // keeps victim alive until it is unlinked
    if (ClassesPair pair; !names.empty() && MergedClassesKey(parent, pair)) {
        // The user's key when the user has one, as a read would find it.
        ClassesPair at;
        if (!FindClassesKey(pair, std::span(names).first(names.size() - 1), at))
            return kErrorFileNotFound;
        child = at.user ? at.user->FindSubKey(names.back()) : nullptr;
        owner = at.user.get();
        if (!child && at.machine) {
            child = at.machine->FindSubKey(names.back());
            owner = at.machine.get();
        }
        if (!child) return kErrorFileNotFound;
        victim = child.get();
    } else if (!names.empty()) {
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            node = node->FindSubKey(names[i]);
            if (!node) return kErrorFileNotFound;
        }
        child = node->FindSubKey(names.back());
        if (!child) return kErrorFileNotFound;
        owner = node.get();
        victim = child.get();
    }
    // Pinned keys (the roots and the paths made in the constructor) are refused, and so is any key
    // that still has subkeys; only leaves are deleted.
    if (victim->pinned || !owner) return kErrorAccessDenied;
    if (!victim->subkeys.empty()) return kErrorAccessDenied;
    // Handles on the victim stay in handles_, but the flag makes every later call on them return
    // kErrorKeyDeleted.
    victim->deleted = true;
    victim->parent = nullptr;
    ++shape_;
    owner->RemoveSubKey(victim);
    return kErrorSuccess;
}

RegResult MemoryRegistryStore::DeleteValue(RegKey key, std::string_view name) {
    RegResult status = kErrorSuccess;
    NodePtr node = Resolve(key, kKeySetValue, status);
    if (!node) return status;
    std::unique_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    // The value is found by a case-insensitive linear search. Erasing it keeps the other values in
    // creation order, which moves the indexes EnumValue uses.
    auto it = std::find_if(node->values.begin(), node->values.end(),
                           [&](const Node::Value& v) { return EqualsIgnoreCase(v.name, name); });
    if (it == node->values.end()) return kErrorFileNotFound;
    node->values.erase(it);
    node->lastWrite = NowFileTime();
    return kErrorSuccess;
}

RegResult MemoryRegistryStore::EnumKey(RegKey key, std::uint32_t index, std::string& name) {
    name.clear();
    RegResult status = kErrorSuccess;
    NodePtr node = Resolve(key, kKeyEnumerateSubKeys, status);
    if (!node) return status;
    std::shared_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    // The merged listing is used only when both hives have the key; otherwise the node's own
    // sorted subkeys are listed.
    if (ClassesPair pair; MergedClassesKey(key, pair) && FindClassesKey(pair, {}, pair) &&
                          pair.user && pair.machine) {
        const auto names = MergedSubKeys(key, pair);
        if (index >= names->size()) return kErrorNoMoreItems;
        name = (*names)[index];
        return kErrorSuccess;
    }
    if (index >= node->subkeys.size()) return kErrorNoMoreItems;
    name = node->subkeys[index].name;
    return kErrorSuccess;
}

RegResult MemoryRegistryStore::EnumValue(RegKey key, std::uint32_t index, std::string& name,
                                         std::uint32_t* type, RegBytes* data) {
    name.clear();
    RegResult status = kErrorSuccess;
    NodePtr node = Resolve(key, kKeyQueryValue, status);
    if (!node) return status;
    std::shared_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    // Indexes follow creation order; an index past the end gives kErrorNoMoreItems.
    if (index >= node->values.size()) return kErrorNoMoreItems;
    const Node::Value& v = node->values[index];
    name = v.name;
    if (type) *type = v.type;
    if (data) *data = v.data;
    return kErrorSuccess;
}

RegResult MemoryRegistryStore::QueryInfoKey(RegKey key, TRegKeyInfo& info) {
    info = TRegKeyInfo{};
    RegResult status = kErrorSuccess;
    // kKeyQueryValue is the access checked here, even though the call reports subkeys too.
    NodePtr node = Resolve(key, kKeyQueryValue, status);
    if (!node) return status;
    std::shared_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    if (ClassesPair pair; MergedClassesKey(key, pair) && FindClassesKey(pair, {}, pair) &&
                          pair.user && pair.machine) {
        const auto names = MergedSubKeys(key, pair);
        info.NumSubKeys = static_cast<std::uint32_t>(names->size());
        for (const std::string& name : *names)
            info.MaxSubKeyLen = std::max(info.MaxSubKeyLen, Utf16Length(name));
    } else {
        info.NumSubKeys = static_cast<std::uint32_t>(node->subkeys.size());
        for (const Node::SubKey& entry : node->subkeys)
            info.MaxSubKeyLen = std::max(info.MaxSubKeyLen, Utf16Length(entry.name));
    }
    // Values are counted from this node only, even for a merged key. Name lengths are in UTF-16
    // units and MaxDataLen is in bytes.
    info.NumValues = static_cast<std::uint32_t>(node->values.size());
    for (const Node::Value& v : node->values) {
        info.MaxValueLen = std::max(info.MaxValueLen, Utf16Length(v.name));
        info.MaxDataLen = std::max(info.MaxDataLen, static_cast<std::uint32_t>(v.data.size()));
    }
    info.LastWriteTime = node->lastWrite;
    return kErrorSuccess;
}

RegResult MemoryRegistryStore::QueryValue(RegKey key, std::string_view name, std::uint32_t* type,
                                          std::uint32_t* size, RegBytes* data) {
    RegResult status = kErrorSuccess;
    NodePtr node = Resolve(key, kKeyQueryValue, status);
    if (!node) return status;
    std::shared_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    // type, size and data are each optional, and a null pointer is skipped.
    const Node::Value* v = node->FindValue(name);
    if (!v) return kErrorFileNotFound;
    if (type) *type = v->type;
    if (size) *size = static_cast<std::uint32_t>(v->data.size());
    if (data) *data = v->data;
    return kErrorSuccess;
}

RegResult MemoryRegistryStore::SetValue(RegKey key, std::string_view name, std::uint32_t type,
                                        const void* data, std::uint32_t size) {
    // Null data is accepted when size is 0, which stores an empty value.
    if (size > 0 && !data) return kErrorInvalidParameter;
    RegResult status = kErrorSuccess;
    NodePtr node = Resolve(key, kKeySetValue, status);
    if (!node) return status;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::unique_lock lock(treeMutex_);
    if (node->deleted) return kErrorKeyDeleted;
    Node::Value* v = node->FindValue(name);
    // A new name is appended. An existing value keeps its own spelling of the name and its place;
    // only its type and bytes change.
    if (!v) {
        node->values.push_back({std::string(name), type, {}});
        v = &node->values.back();
    }
    v->type = type;
    v->data.assign(bytes, bytes + size);
    node->lastWrite = NowFileTime();
    return kErrorSuccess;
}

} // namespace tq
