#include "files/FileAttributeMemo.h"

#include "files/DriveInfo.h"
#include "files/FileExistence.h"
#include "platform/System.h"

namespace tq {

namespace {

uint32_t AskPlatform(std::string_view path) {
    return platform::FileAttributesOf(path);
}

bool IsDriveForm(std::string_view path) {
    return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

// Only a plain folder path tells about what lies below it: Windows drops a trailing period
// of a name and resolves "." and "..", so below a name that ends in a period or a blank
// (or is a relative step) the answer for the folder text may not be the answer for the
// folder the longer path reaches.
bool IsPlainFolderPath(std::string_view folder) {
    for (size_t i = 3; i < folder.size(); ++i) {
        const bool segmentEnd = i + 1 == folder.size() || folder[i + 1] == '\\';
        if (segmentEnd && (folder[i] == '.' || folder[i] == ' ')) return false;
    }
    return true;
}

} // namespace

uint32_t TFileAttributeMemo::AttributesOf(std::string_view path) {
    if (!IsDriveForm(path)) return AskPlatform(path); // relative to the current folder
    return Lookup(path, false);
}

size_t TFileAttributeMemo::Size() const {
    size_t size = 0;
    for (const TShard& shard : shards_) {
        std::lock_guard lock(shard.Lock);
        size += shard.Answers.Size();
    }
    return size;
}

TFileAttributeMemo::TShard& TFileAttributeMemo::ShardOf(uint64_t hash) {
    // Bits the table inside the shard does not start from.
    return shards_[(hash >> 26) % kShards];
}

const TFileAttributeMemo::TShard& TFileAttributeMemo::ShardOf(uint64_t hash) const {
    return shards_[(hash >> 26) % kShards];
}

bool TFileAttributeMemo::NamesNothing(std::string_view text) const {
    const uint64_t hash = std::hash<std::string_view>{}(text);
    const TShard& shard = ShardOf(hash);
    std::lock_guard lock(shard.Lock);
    return shard.NothingTexts.Find(text, hash) != nullptr;
}

void TFileAttributeMemo::KeepNamesNothing(std::string_view text) {
    const uint64_t hash = std::hash<std::string_view>{}(text);
    TShard& shard = ShardOf(hash);
    std::lock_guard lock(shard.Lock);
    if (!shard.NothingTexts.Find(text, hash)) shard.NothingTexts.Add(text, hash, 1);
}

uint32_t TFileAttributeMemo::Lookup(std::string_view path, bool asFolder) {
    const uint64_t hash = std::hash<std::string_view>{}(path);
    TShard& shard = ShardOf(hash);
    {
        std::lock_guard lock(shard.Lock);
        if (const auto* known = shard.Answers.Find(path, hash)) return known->Answer;
    }

    // Nothing can be inside a folder that is not there, nor inside a file. Folders answered
    // that way are kept (few, and asked for again with every path below them); other paths
    // are answered again from their folder.
    // A trailing backslash names the entry before it (the platform layers differ in what
    // they make of a file written so): asked as it is.
    uint32_t attributes = platform::kInvalidAttributes;
    bool known = false;
    const size_t slash = path.rfind('\\');
    if (slash != std::string_view::npos && slash > 2 && slash + 1 < path.size()) {
        const std::string_view folder = path.substr(0, slash);
        if (IsPlainFolderPath(folder)) {
            const uint32_t parent = Lookup(folder, true);
            if (parent == platform::kInvalidAttributes ||
                (parent & platform::kAttrDirectory) == 0) {
                if (!asFolder) return platform::kInvalidAttributes;
                known = true;
            }
        }
    }
    // Asked under the shard's lock (no other lock is held here: the folder's answer is in):
    // a second thread that wants the same new path, as the two scanners of one user hive
    // often do at the same moment, waits for this answer instead of asking as well.
    std::lock_guard lock(shard.Lock);
    if (const auto* kept = shard.Answers.Find(path, hash)) return kept->Answer;
    if (!known) attributes = AskPlatform(path);
    shard.Answers.Add(path, hash, attributes);
    return attributes;
}

DriveType TFileAttributeMemo::DriveTypeOf(char letter) {
    std::atomic<int>& known = driveTypes_[static_cast<unsigned char>(letter)];
    int type = known.load(std::memory_order_relaxed);
    if (type == 0) {
        type = static_cast<int>(GetDriveTypeOf(std::string_view(&letter, 1))) + 1;
        known.store(type, std::memory_order_relaxed);
    }
    return static_cast<DriveType>(type - 1);
}

bool TFileAttributeMemo::FileExists(std::string_view path) {
    if (!IsValidFilePath(path, false)) return false;
    const uint32_t attributes = AttributesOf(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttrDirectory) == 0;
}

bool TFileAttributeMemo::DirectoryExists(std::string_view path) {
    if (!IsValidFilePath(path, false)) return false;
    if (!IsSearchableDrive(DriveTypeOf(path.front()))) return false;
    const uint32_t attributes = AttributesOf(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttrDirectory) != 0;
}

bool TFileAttributeMemo::Exists(std::string_view path) {
    return AttributesOf(path) != platform::kInvalidAttributes;
}

} // namespace tq
