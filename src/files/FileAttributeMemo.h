#pragma once
// Remembered file attributes for one scanner thread. A whole-hive scan asks about the same
// paths, and about many paths in the same missing folders, hundreds of thousands of times:
// every answer the platform gives is kept, and a path whose parent folder is known to be
// missing (or to be a file) is answered "absent" without asking again. Like the verificator
// it assumes the file system does not change during the scan. Not shared, no lock.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "files/DriveInfo.h"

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
    size_t Size() const { return memo_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    uint32_t Lookup(std::string_view path, bool asFolder);
    DriveType DriveTypeOf(char letter);

    // Exact text: on a case-sensitive host two spellings may name different entries.
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> memo_;
    std::array<int, 256> driveTypes_{}; // drive type + 1 per letter byte, 0 not asked yet
};

} // namespace tq
