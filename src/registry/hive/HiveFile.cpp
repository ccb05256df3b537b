/*
 * Reads and edits registry hive files through hivex. ReadHiveFile copies keys, values and
 * timestamps into a HiveTree; IsDirtyHive compares the header's two sequence numbers.
 * WriteHiveChanges applies changes in order, commits them to a temporary file, flushes it and
 * renames it over the original, so the original is replaced only whole.
 */
#include "registry/hive/HiveFile.h"

#include <hivex.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "platform/ScopeExit.h"

namespace tq {

namespace {

struct HiveCloser {
    void operator()(hive_h* h) const { hivex_close(h); }
};
using HivePtr = std::unique_ptr<hive_h, HiveCloser>;

// hivex hands back arrays and strings allocated with malloc, which these pointers release with
// free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Malloced = std::unique_ptr<T, FreeDeleter>;

std::string ErrnoText(int error) {
    // An errno of 0 after a failed call is reported as an invalid hive rather than as a system
    // error.
    return error ? std::string(std::strerror(error)) : std::string("not a valid hive");
}

// Holds the open hive, the hive number given to each new node, the tree that makes the nodes and
// the text of the first failure.
struct Reader {
    hive_h* h;
    int hive;
    HiveTree& tree;
    std::string& error;

    bool ReadValues(hive_node_h from, HiveNode& node) {
        Malloced<hive_value_h> values(hivex_node_values(h, from));
        if (!values) return Fail("a key's values cannot be read");
        for (hive_value_h* v = values.get(); *v; ++v) {
            HiveNode::Value value;
            Malloced<char> name(hivex_value_key(h, *v));
            if (!name) return Fail("a value's name cannot be read");
            value.name = name.get();
            hive_type type{};
            size_t length = 0;
            Malloced<char> data(hivex_value_value(h, *v, &type, &length));
            // Empty data may come back as a null pointer with length 0; that is an empty value,
            // not a failure.
            if (!data && length > 0) return Fail("a value's data cannot be read");
            value.type = static_cast<std::uint32_t>(type);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.get());
            if (bytes) value.data.assign(bytes, bytes + length);
            node.values.push_back(std::move(value));
        }
        return true;
    }

    bool ReadKey(hive_node_h from, HiveNode& node, int depth) {
        // Windows allows 512 levels; a deeper chain is a broken (or hostile) file.
        if (depth > 512) return Fail("keys nested deeper than the registry allows");
        const std::int64_t stamp = hivex_node_timestamp(h, from);
        // A zero or negative timestamp is stored as 0.
        node.lastWrite = stamp > 0 ? static_cast<std::uint64_t>(stamp) : 0;
        if (!ReadValues(from, node)) return false;
        Malloced<hive_node_h> kids(hivex_node_children(h, from));
        if (!kids) return Fail("a key's subkeys cannot be read");
        for (hive_node_h* k = kids.get(); *k; ++k) {
            Malloced<char> name(hivex_node_name(h, *k));
            if (!name) return Fail("a key's name cannot be read");
            HiveNode* kid = tree.NewNode(name.get(), hive);
            // The child joins its parent before its own subtree is read.
            node.Insert(kid);
            if (!ReadKey(*k, *kid, depth + 1)) return false;
        }
        return true;
    }

    bool Fail(const char* what) {
        error = std::string(what) + " (" + ErrnoText(errno) + ")";
        return false;
    }
};

// Follows the first count names from the root; 0 as soon as one is missing, the root itself when
// count is 0.
hive_node_h FindPath(hive_h* h, const std::vector<std::string>& path, size_t count) {
    hive_node_h node = hivex_root(h);
    for (size_t i = 0; i < count && node; ++i)
        node = hivex_node_get_child(h, node, path[i].c_str());
    return node;
}

bool Apply(hive_h* h, const HiveChange& change, std::string& error) {
    const std::string where = [&] {
        std::string text;
        for (const std::string& name : change.path)
            text += (text.empty() ? "" : "\\") + name;
        return text.empty() ? std::string("(root)") : text;
    }();
    if (change.kind == HiveChange::Kind::CreateKey) {
        if (change.path.empty()) return true;
        // The parent must already exist, so a deeper new key needs its parent created by an
        // earlier change.
        hive_node_h parent = FindPath(h, change.path, change.path.size() - 1);
        if (!parent || !hivex_node_add_child(h, parent, change.path.back().c_str())) {
            error = "cannot create the key " + where + " (" + ErrnoText(errno) + ")";
            return false;
        }
        return true;
    }
    hive_node_h node = FindPath(h, change.path, change.path.size());
    if (!node) {
        error = "the key " + where + " is not in the hive file";
        return false;
    }
    if (change.kind == HiveChange::Kind::DeleteKey) {
        if (hivex_node_delete_child(h, node) == -1) {
            error = "cannot delete the key " + where + " (" + ErrnoText(errno) + ")";
            return false;
        }
        return true;
    }
    // hivex_node_set_values replaces the node's whole value set with this list; the entries borrow
    // the change's strings and bytes for the call.
    std::vector<hive_set_value> values(change.values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const HiveNode::Value& from = change.values[i];
        values[i].key = const_cast<char*>(from.name.c_str());
        values[i].t = static_cast<hive_type>(from.type);
        values[i].len = from.data.size();
        values[i].value = const_cast<char*>(reinterpret_cast<const char*>(from.data.data()));
    }
    if (hivex_node_set_values(h, node, values.size(), values.data(), 0) == -1) {
        error = "cannot write the values of " + where + " (" + ErrnoText(errno) + ")";
        return false;
    }
    return true;
}

// Opens read-only just to fsync; used for the folder as well as the file.
bool FlushFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool ReadHiveFile(const std::string& hostFile, int hive, std::string_view rootName, HiveTree& tree,
                  HiveNode*& root, std::string& error) {
    // Cleared so that a failure without a system error reads "not a valid hive".
    errno = 0;
    HivePtr h(hivex_open(hostFile.c_str(), 0));
    if (!h) {
        error = "cannot read the hive file " + hostFile + ": " + ErrnoText(errno);
        return false;
    }
    // The root node is named rootName, not after the hive's own root.
    root = tree.NewNode(std::string(rootName), hive);
    std::string why;
    Reader reader{h.get(), hive, tree, why};
    if (!reader.ReadKey(hivex_root(h.get()), *root, 0)) {
        error = "the hive file " + hostFile + " is damaged: " + why;
        return false;
    }
    return true;
}

bool IsDirtyHive(const std::string& hostFile, std::string& error) {
    std::FILE* file = std::fopen(hostFile.c_str(), "rb");
    if (!file) {
        error = "cannot read " + hostFile + ": " + ErrnoText(errno);
        return false;
    }
    unsigned char header[12] = {};
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got != sizeof header || std::memcmp(header, "regf", 4) != 0) {
        error = hostFile + " is not a hive file";
        return false;
    }
    // Bytes 4 to 7 and 8 to 11 are the two sequence numbers, which differ when a write was not
    // finished; a clean hive returns false with error untouched.
    return std::memcmp(header + 4, header + 8, 4) != 0;
}

bool WriteHiveChanges(const std::string& hostFile, const std::vector<HiveChange>& changes,
                      std::string& error, const std::function<bool()>& beforeRename) {
    errno = 0;
    HivePtr h(hivex_open(hostFile.c_str(), HIVEX_OPEN_WRITE));
    if (!h) {
        error = "cannot open the hive file " + hostFile + " for writing: " + ErrnoText(errno);
        return false;
    }
    // Changes go to hivex's in-memory copy; the file on disk stays as it was until the commit
    // below.
    for (const HiveChange& change : changes)
        if (!Apply(h.get(), change, error)) {
            error = hostFile + ": " + error + "; the file was not changed";
            return false;
        }
    const std::string temporary = hostFile + ".tavenquist-new";
    // Removes the temporary on every way out; after a successful rename there is none left.
    auto removeTemporary = ScopeExit([&] { ::unlink(temporary.c_str()); });
    if (hivex_commit(h.get(), temporary.c_str(), 0) == -1 || !FlushFile(temporary) ||
        (beforeRename && !beforeRename())) {
        error = "cannot write " + temporary + " (" + ErrnoText(errno) + "); " + hostFile +
                " was not changed";
        return false;
    }
    if (std::rename(temporary.c_str(), hostFile.c_str()) != 0) {
        error = "cannot rename " + temporary + " over " + hostFile + " (" + ErrnoText(errno) +
                "); " + hostFile + " was not changed";
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const size_t slash = hostFile.rfind('/');
    // The folder's flush result is not checked, since the file is already replaced.
    FlushFile(slash == std::string::npos ? std::string(".") : hostFile.substr(0, slash + 1));
    return true;
}

} // namespace tq
