#include "files/FileAttributeMemo.h"

#include "files/DriveInfo.h"
#include "files/FileExistence.h"
#include "platform/System.h"

namespace tq {

namespace {

uint32_t AskPlatform(std::string_view path) {
    try {
        return platform::FileAttributesOf(path);
    } catch (...) {
        return platform::kInvalidAttributes;
    }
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

uint32_t TFileAttributeMemo::Lookup(std::string_view path, bool asFolder) {
    if (auto found = memo_.find(path); found != memo_.end()) return found->second;

    // Nothing can be inside a folder that is not there, nor inside a file. Folders answered
    // that way are kept (few, and asked for again with every path below them); other paths
    // are answered again from their folder.
    // A trailing backslash names the entry before it (the platform layers differ in what
    // they make of a file written so): asked as it is.
    const size_t slash = path.rfind('\\');
    if (slash != std::string_view::npos && slash > 2 && slash + 1 < path.size()) {
        const std::string_view folder = path.substr(0, slash);
        if (IsPlainFolderPath(folder)) {
            const uint32_t parent = Lookup(folder, true);
            if (parent == platform::kInvalidAttributes ||
                (parent & platform::kAttrDirectory) == 0) {
                if (asFolder) memo_.emplace(path, platform::kInvalidAttributes);
                return platform::kInvalidAttributes;
            }
        }
    }
    const uint32_t attributes = AskPlatform(path);
    memo_.emplace(path, attributes);
    return attributes;
}

DriveType TFileAttributeMemo::DriveTypeOf(char letter) {
    int& known = driveTypes_[static_cast<unsigned char>(letter)];
    if (known == 0) known = static_cast<int>(GetDriveTypeOf(std::string_view(&letter, 1))) + 1;
    return static_cast<DriveType>(known - 1);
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
