/*
 * Keeps a name-to-folders index of files under one mutex and round-trips it through a text file.
 * AddPath splits a path into folder and name and appends the folder to that name's TFolderList
 * unless it is already there ignoring case. FindByName joins each stored folder with the stored
 * name. SaveToFile writes one bracketed line per name in balanced pre-order, and LoadFromFile
 * clears the index, then feeds lines through ParseLine and InsertLineLocked in locked groups with
 * pauses between them.
 */
#include "files/FileSystemCache.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "platform/System.h"

namespace tq {

namespace {

// 64-bit FNV-1a over the ASCII-folded bytes: equal for texts equal ignoring case.
uint64_t FoldedHash(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= FoldAscii(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return h;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

// The folders of one name. A name such as desktop.ini can sit in thousands of folders, so
// past a few entries the duplicate test goes through a set of folded hashes instead of
// comparing against every folder.
struct TFileSystemCache::TFolderList {
    // With seven folders stored, adding the eighth gives 7 + 1 >= 8, so all eight are hashed at
    // once, and every later Add keeps the set current.
    static constexpr size_t kHashFrom = 8;

    std::vector<std::string> Folders;
    std::unique_ptr<std::unordered_set<uint64_t>> Hashes;

    bool Contains(std::string_view folder) const {
        // A missing hash proves the folder absent; a present one may be a collision, so the exact
        // case-blind comparison below still decides.
        if (Hashes && !Hashes->count(FoldedHash(folder))) return false;
        return std::any_of(Folders.begin(), Folders.end(),
                           [&](const std::string& f) { return EqualsIgnoreAsciiCase(f, folder); });
    }

    void Add(std::string folder) {
        if (Hashes) {
            Hashes->insert(FoldedHash(folder));
        } else if (Folders.size() + 1 >= kHashFrom) {
            Hashes = std::make_unique<std::unordered_set<uint64_t>>();
            for (const std::string& f : Folders)
                Hashes->insert(FoldedHash(f));
            Hashes->insert(FoldedHash(folder));
        }
        Folders.push_back(std::move(folder));
    }
};

// Defined here, where TFolderList is complete, because destroying the unique_ptr values held in
// index_ needs the full type.
TFileSystemCache::TFileSystemCache() = default;
TFileSystemCache::~TFileSystemCache() = default;

void TFileSystemCache::ClearLocked() {
    index_.clear();
    pathCount_ = 0;
}

void TFileSystemCache::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    ClearLocked();
}

void TFileSystemCache::AddPath(std::string_view path) {
    size_t slash = path.rfind('\\');
    std::string_view folder =
        slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);

    std::lock_guard<std::mutex> hold(lock_);
    // The map compares ignoring ASCII case, so A.DLL finds an entry stored as a.dll, and the first
    // spelling stays the key.
    auto it = index_.find(name);
    if (it == index_.end()) {
        auto list = std::make_unique<TFolderList>();
        list->Add(std::string(folder));
        index_.emplace(std::string(name), std::move(list));
        ++pathCount_;
        return;
    }
    if (it->second->Contains(folder)) return;
    it->second->Add(std::string(folder));
    ++pathCount_;
}

std::vector<std::string> TFileSystemCache::FindByName(std::string_view name) const {
    std::vector<std::string> paths;
    std::lock_guard<std::mutex> hold(lock_);
    auto it = index_.find(name);
    if (it == index_.end()) return paths;
    paths.reserve(it->second->Folders.size());
    for (const std::string& folder : it->second->Folders)
        paths.push_back(folder + it->first);
    return paths;
}

size_t TFileSystemCache::PathCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return pathCount_;
}

size_t TFileSystemCache::NameCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return index_.size();
}

void TFileSystemCache::SaveToFile(std::string_view path) const {
    std::string text;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // index_ is already ordered by its comparator; the pointer vector only adds index access
        // for the halving below.
        std::vector<const Index::value_type*> sorted;
        sorted.reserve(index_.size());
        for (const auto& entry : index_)
            sorted.push_back(&entry);

        // Pre-order of the balanced tree over the sorted names (the middle name, then the
        // lower half, then the upper half), so that inserting the lines in file order builds
        // a balanced tree even in a reader that never rebalances. An explicit stack keeps
        // the depth off the call stack.
        std::vector<std::pair<size_t, size_t>> ranges;
        ranges.emplace_back(0, sorted.size());
        while (!ranges.empty()) {
            auto [lo, hi] = ranges.back();
            ranges.pop_back();
            if (lo >= hi) continue;
            // With five names 0..4 the pops yield 2, 1, 0, 4, 3: the upper range is pushed before
            // the lower one, so the lower half is popped and written first.
            size_t mid = lo + (hi - lo) / 2;
            const auto& entry = *sorted[mid];
            text += '<';
            text += entry.first;
            text += ">@";
            for (const std::string& folder : entry.second->Folders) {
                text += '<';
                text += folder;
                text += '>';
            }
            text += "\r\n";
            ranges.emplace_back(mid + 1, hi);
            ranges.emplace_back(lo, mid);
        }
    }
    // The text is built under the lock but written after it is released, so a slow disk does not
    // block AddPath or FindByName.
    if (!platform::WriteWholeFile(path, text))
        throw std::runtime_error("Cannot write the file cache \"" + std::string(path) + "\"");
}

bool TFileSystemCache::ParseLine(std::string_view line, std::string& name,
                                 std::vector<std::string>& folders) {
    name.clear();
    folders.clear();
    size_t opens = std::count(line.begin(), line.end(), '<');
    size_t closes = std::count(line.begin(), line.end(), '>');
    if (opens != closes || opens == 0) return false;

    bool haveName = false;
    size_t pos = 0;
    while (true) {
        size_t open = line.find('<', pos);
        if (open == std::string_view::npos) break;
        size_t close = line.find('>', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view piece = line.substr(open + 1, close - open - 1);
        if (open == 0) {
            name.assign(piece);
            haveName = true;
        } else {
            folders.emplace_back(piece);
        }
        pos = open + 1;
    }
    // A line that does not start with its bracketed name has nothing to key it by.
    return haveName;
}

bool TFileSystemCache::InsertLineLocked(std::string name, std::vector<std::string> folders) {
    auto it = index_.lower_bound(name);
    // A name already present, from an earlier line or from an AddPath between load groups, drops
    // this line, so the first occurrence wins; the iterator then serves as the insertion hint.
    if (it != index_.end() && EqualsIgnoreAsciiCase(it->first, name)) return false;
    auto list = std::make_unique<TFolderList>();
    size_t added = folders.size();
    // Lines are taken as written: a folder listed twice in one line stays twice.
    for (std::string& folder : folders)
        list->Add(std::move(folder));
    index_.emplace_hint(it, std::move(name), std::move(list));
    pathCount_ += added;
    return true;
}

void TFileSystemCache::LoadFromFile(std::string_view path, uint32_t pauseMs) {
    uint32_t attributes = platform::FileAttributesOf(path);
    if (attributes == platform::kInvalidAttributes) return;
    std::string bytes;
    if ((attributes & platform::kAttrDirectory) != 0 || !platform::ReadWholeFile(path, bytes))
        throw std::runtime_error("Cannot read the file cache \"" + std::string(path) + "\"");

    std::string_view rest(bytes);
    // A leading kUtf8Bom is skipped so it does not become part of the first name.
    if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) rest.remove_prefix(kUtf8Bom.size());

    {
        std::lock_guard<std::mutex> hold(lock_);
        // Cleared only after the whole file has been read, so a read failure above leaves the old
        // contents in place.
        if (!index_.empty()) ClearLocked();
    }

    // Both are moved into InsertLineLocked and then reused; ParseLine clears them at its start, so
    // their moved-from state does not matter.
    std::string name;
    std::vector<std::string> folders;
    while (!rest.empty()) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (size_t n = 0; n < kLoadGroupLines && !rest.empty(); ++n) {
                size_t end = rest.find('\n');
                std::string_view line = rest.substr(0, end);
                rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                if (ParseLine(line, name, folders))
                    InsertLineLocked(std::move(name), std::move(folders));
            }
        }
        if (!rest.empty() && pauseMs > 0) platform::SleepMs(pauseMs);
    }
}

} // namespace tq
