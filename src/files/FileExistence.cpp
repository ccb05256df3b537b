#include "files/FileExistence.h"

#include <array>
#include <cstdint>

#include "files/DriveInfo.h"
#include "platform/System.h"

namespace tq {

namespace {

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uint32_t AttributesOrInvalid(std::string_view path) {
    return platform::FileAttributesOf(path);
}

} // namespace

bool IsValidFilePath(std::string_view path, bool rejectControlChars) {
    if (path.size() < 3) return false;
    if (!IsAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
    // One pass (the scan asks this for every candidate it builds): none of * ? < > | / "
    // LF CR NUL, no "\\", no further colon, and with rejectControlChars nothing below 32.
    // One table look-up a byte: the backslash is marked too, and only a marked byte is
    // looked at again.
    enum : uint8_t { kBad = 1, kControl = 2, kBackslash = 4 };
    static constexpr auto kMarks = [] {
        std::array<uint8_t, 256> table{};
        for (unsigned c = 1; c < 32; ++c)
            table[c] = kControl;
        for (unsigned char c : std::string_view("*?<>|/\"\n\r:", 10))
            table[c] = kBad;
        table[0] = kBad;
        table[static_cast<unsigned char>('\\')] = kBackslash;
        return table;
    }();
    const uint8_t refused = rejectControlChars ? (kBad | kControl) : kBad;
    for (size_t i = 3; i < path.size(); ++i) {
        const uint8_t mark = kMarks[static_cast<unsigned char>(path[i])];
        if (mark == 0) continue;
        if ((mark & refused) != 0) return false;
        if (mark == kBackslash && path[i - 1] == '\\') return false;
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
