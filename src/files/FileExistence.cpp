#include "files/FileExistence.h"

#include "files/DriveInfo.h"
#include "platform/System.h"

namespace tq {

namespace {

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uint32_t AttributesOrInvalid(std::string_view path) {
    try {
        return platform::FileAttributesOf(path);
    } catch (...) {
        return platform::kInvalidAttributes;
    }
}

} // namespace

bool IsValidFilePath(std::string_view path, bool rejectControlChars) {
    if (path.size() < 3) return false;
    if (path.find_first_of(std::string_view("*?<>|/\"\n\r\0", 10)) != std::string_view::npos)
        return false;
    if (path.find("\\\\") != std::string_view::npos) return false;
    if (!IsAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
    if (path.find(':', 2) != std::string_view::npos) return false;
    if (rejectControlChars)
        for (char c : path)
            if (static_cast<unsigned char>(c) < 32) return false;
    return true;
}

bool IsUsablePath(std::string_view path) {
    if (!IsValidFilePath(path, false)) return false;
    int type = GetDriveTypeOf(path);
    return type != kDriveUnknown && type != kDriveNoRootDir && type != kDriveCdRom;
}

bool SafeFileExists(std::string_view path) {
    if (!IsValidFilePath(path, false)) return false;
    uint32_t attributes = AttributesOrInvalid(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttrDirectory) == 0;
}

bool SafeDirectoryExists(std::string_view path) {
    if (!IsUsablePath(path)) return false;
    uint32_t attributes = AttributesOrInvalid(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttrDirectory) != 0;
}

} // namespace tq
