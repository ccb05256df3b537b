#include "files/FileExistence.h"

#include <array>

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
    if (!IsAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
    // One pass (the scan asks this for every candidate it builds): none of * ? < > | / "
    // LF CR NUL, no "\\", no further colon, and with rejectControlChars nothing below 32.
    static constexpr auto kForbidden = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : std::string_view("*?<>|/\"\n\r:", 10))
            table[c] = true;
        table[0] = true;
        return table;
    }();
    char previous = path[2];
    for (size_t i = 3; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (kForbidden[c] || (rejectControlChars && c < 32)) return false;
        if (c == '\\' && previous == '\\') return false;
        previous = static_cast<char>(c);
    }
    return true;
}

bool IsUsablePath(std::string_view path) {
    if (!IsValidFilePath(path, false)) return false;
    return IsSearchableDrive(GetDriveTypeOf(path));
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
