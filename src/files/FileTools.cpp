/*
 * Provides file modification stamps and TFileTools' one-file cache of a parsed INI, which is
 * re-read only when the path or the stamp changes. ReadLanguageString post-processes the cached
 * string for display.
 */
#include "files/FileTools.h"

#include <filesystem>
#include <system_error>

#include "platform/CaseFold.h"
#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {

std::optional<int64_t> FileModificationStamp(std::string_view path) {
    // The host path as UTF-8: std::filesystem turns it into the native form (UTF-16 on
    // Windows), so names with any character work in both builds.
    try {
        const std::string host = platform::ToHostPath(path);
        const std::filesystem::path native(std::u8string(host.begin(), host.end()));
        std::error_code error;
        // The error_code overload reports failure without throwing; the stamp's tick unit belongs
        // to the library clock, so it is only compared for equality.
        const auto stamp = std::filesystem::last_write_time(native, error);
        if (error) return std::nullopt;
        return static_cast<int64_t>(stamp.time_since_epoch().count());
    } catch (...) {
        return std::nullopt;
    }
}

std::string TFileTools::ReadCachedIniString(std::string_view filePath, std::string_view section,
                                            std::string_view key) {
    try {
        if (!SafeFileExists(filePath)) return {};
        const std::optional<int64_t> modified = FileModificationStamp(filePath);
        // Re-parses when the path differs (compared case-sensitively), when no stamp could be
        // read, or when the stamp changed; a file whose stamp cannot be read is parsed on every
        // call.
        if (fileName_ != filePath || !modified || modified_ != modified) {
            std::string bytes;
            if (!platform::ReadWholeFile(filePath, bytes)) {
                fileName_.clear(); // try again next time
                ini_ = TIniFile();
                return {};
            }
            ini_.Parse(bytes);
            fileName_ = std::string(filePath);
            modified_ = modified;
        }
        return ini_.ReadString(section, key);
    } catch (...) {
        return {};
    }
}

std::string TFileTools::ReadLanguageString(std::string_view filePath, std::string_view section,
                                           std::string_view key) {
    std::string text = Trim(ReadCachedIniString(filePath, section, key));
    // Translators leave notes after "//".
    if (size_t comment = text.find("//"); comment != std::string::npos)
        text = Trim(std::string_view(text).substr(0, comment));
    static constexpr std::string_view kBreak = "<br>";
    size_t at = 0;
    // Each <br>, in any case, becomes CR LF, and at moves past the two inserted characters: a<BR>b
    // // note gives a, CR LF, b.
    while ((at = FindIgnoreAsciiCase(text, kBreak, at)) != std::string::npos) {
        text.replace(at, kBreak.size(), "\r\n");
        at += 2;
    }
    return text;
}

} // namespace tq
