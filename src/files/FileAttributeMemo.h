#pragma once
// Remembered file attributes for one scan. A whole-hive scan asks about the same paths, and
// about many paths in the same missing folders, hundreds of thousands of times, and its
// scanner threads ask about the same ones (two of them walk the same user hive, all of them
// name the same system folders): every answer the platform gives is kept for all of them,
// and a path whose parent folder is known to be missing (or to be a file) is answered
// "absent" without asking again. Like the verificator it assumes the file system does not
// change during the scan. Safe to share between threads: the answers are split over
// shards, each with its own lock, held for a look-up and while the platform is asked about
// a new path (so each path is asked once; a thread never holds two shard locks).

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "files/DriveInfo.h"
#include "files/TextAnswerTable.h"

namespace tq {

class TFileAttributeMemo {
public:
    // The platform's attributes of the path (platform::FileAttributesOf), or
    // platform::kInvalidAttributes when nothing is there; never raises.
    uint32_t AttributesOf(std::string_view path);

    // The same answers as SafeFileExists, SafeDirectoryExists and the verificator's
    // default probe (a file or a folder at the path).
    bool FileExists(std::string_view path);
    bool DirectoryExists(std::string_view path);
    bool Exists(std::string_view path);

    // Number of platform answers kept.
    size_t Size() const;

    // Texts of registry data in which the analysis found nothing that exists (no cut-off,
    // prefix or split of the text is a file or a folder): a fact about the file system like
    // the attributes, kept for the other scanners of the scan, which meet the same texts
    // (two of them walk the same user hive).
    bool NamesNothing(std::string_view text) const;
    void KeepNamesNothing(std::string_view text);

private:
    // Exact text: on a case-sensitive host two spellings may name different entries.
    struct TShard {
        mutable std::mutex Lock;
        TTextAnswerTable<std::equal_to<>> Answers;
        TTextAnswerTable<std::equal_to<>> NothingTexts;
    };
    static constexpr size_t kShards = 64;

    uint32_t Lookup(std::string_view path, bool asFolder);
    TShard& ShardOf(uint64_t hash);
    const TShard& ShardOf(uint64_t hash) const;
    DriveType DriveTypeOf(char letter);

    std::array<TShard, kShards> shards_;
    // Drive type + 1 per letter byte, 0 not asked yet.
    std::array<std::atomic<int>, 256> driveTypes_{};
};

} // namespace tq
