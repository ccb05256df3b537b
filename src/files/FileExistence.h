#pragma once
// The guarded existence tests: which texts are valid drive paths, which drives are usable,
// and whether a file or folder exists there. None of these throws.

#include <string_view>

#include "platform/CaseFold.h"

namespace tq {

// A syntactically valid absolute drive path: at least 3 characters, "X:\" at the start with
// an ASCII letter X, no further colon, none of * ? < > | / " LF CR NUL and no "\\".
// rejectControlChars also rejects every other character below 32 (TAB ...).
bool IsValidFilePath(std::string_view path, bool rejectControlChars);
// IsValidFilePath (without the control-character test) on a drive whose type is none of
// unknown, no root folder and CD-ROM.
bool IsUsablePath(std::string_view path);
// A valid drive path (any drive type, CD-ROM included) where the platform reports a file.
bool SafeFileExists(std::string_view path);
// A usable path (never on a CD-ROM) where the platform reports a folder.
bool SafeDirectoryExists(std::string_view path);

// Byte-wise comparison with a-z folded onto A-Z; a prefix is lower than the longer text.
// <0, 0, >0. The order of every search tree over paths.
inline int CompareTextAscii(std::string_view a, std::string_view b) {
    return CompareIgnoreAsciiCase(a, b);
}

} // namespace tq
