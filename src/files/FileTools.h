#pragma once
// Reads keys of one INI file through an in-memory copy that is loaded again only when the
// file name or the file's modification time changes. Applying a language reads hundreds of
// keys; this makes it one file read. Used by the main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/IniFile.h"

namespace tq {

class TFileTools {
public:
    TFileTools() = default;

    // The key's value from the in-memory copy of the file; empty when the file does not
    // exist or the key is missing.
    std::string ReadCachedIniString(std::string_view filePath, std::string_view section,
                                    std::string_view key);
    // ReadCachedIniString, trimmed; cut before the first "//" and trimmed again; every
    // "<br>" (any case) replaced by a CR LF line break.
    std::string ReadLanguageString(std::string_view filePath, std::string_view section,
                                   std::string_view key);

private:
    std::string fileName_;
    std::optional<int64_t> modified_;
    TIniFile ini_;
};

// The file's last modification time in the file system's own units; nothing when it cannot
// be read.
std::optional<int64_t> FileModificationStamp(std::string_view path);

} // namespace tq
