#pragma once
// The index of program-like files that exist on the fixed drives, keyed by file name, so
// that Fix can ask where else a file of a given name lives without searching the disks.
//
// Names compare ignoring ASCII case; each name keeps the folders (ending in a backslash) in
// which it was seen, in the order they were added. The index is saved as FileCache.dat, one
// line per name: "<name>@<folder1><folder2>...". Lines are written so that a reader that
// inserts them in order into a plain binary search tree gets a balanced tree.
//
// Every operation takes the index's lock: the file is loaded on a background thread while
// the main thread may add, look up or save.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CaseFold.h"

namespace tq {

class TFileSystemCache {
public:
    // LoadFromFile inserts this many lines per hold of the lock and then pauses, so that a
    // window thread waiting for the lock is not starved while a large file loads.
    static constexpr size_t kLoadGroupLines = 201;
    static constexpr uint32_t kLoadPauseMs = 10;

    TFileSystemCache();
    ~TFileSystemCache();
    TFileSystemCache(const TFileSystemCache&) = delete;
    TFileSystemCache& operator=(const TFileSystemCache&) = delete;

    void Clear();
    // Adds a full file path: the folder is the text up to and including the last backslash
    // (empty when there is none), the name the rest. A folder already listed for the name
    // (ignoring case) is not added twice.
    void AddPath(std::string_view path);
    // Every stored folder of the name followed by the name as first stored; empty when the
    // name is unknown.
    std::vector<std::string> FindByName(std::string_view name) const;
    size_t PathCount() const;
    size_t NameCount() const;

    // Writes the whole index (CR LF lines, UTF-8). Throws std::runtime_error when the file
    // cannot be written.
    void SaveToFile(std::string_view path) const;
    // Replaces the index with the file's lines. A missing file changes nothing. Throws
    // std::runtime_error when the file exists but cannot be read (the index then keeps what
    // it held). pauseMs is the rest between groups of kLoadGroupLines lines; a caller with
    // no window to keep responsive passes 0.
    void LoadFromFile(std::string_view path, uint32_t pauseMs = kLoadPauseMs);

    // One FileCache.dat line split into its name and folders; false when the line is to be
    // ignored (brackets unbalanced or absent, or no name at the start of the line).
    static bool ParseLine(std::string_view line, std::string& name,
                          std::vector<std::string>& folders);

private:
    struct TFolderList;
    using Index = std::map<std::string, std::unique_ptr<TFolderList>, LessIgnoreAsciiCase>;

    void ClearLocked();
    bool InsertLineLocked(std::string name, std::vector<std::string> folders);

    mutable std::mutex lock_;
    Index index_;
    size_t pathCount_ = 0;
};

} // namespace tq
