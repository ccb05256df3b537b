/*
 * Writes list lines to a file through a temporary file that is then renamed over the target, and
 * builds the file name offered for saving from a title and a date, with characters a file name
 * cannot hold replaced by spaces.
 */
#include "app/ListText.h"

#include <cstdio>

#include <algorithm>

#include "platform/System.h"

namespace tq {

bool SaveLinesAsText(std::string_view path, std::span<const std::string> lines,
                     std::string& errorText) {
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& line : lines) {
        bytes += line;
        // The last line also gets its CR LF, so the file ends with a line break.
        bytes += "\r\n";
    }
    // Written beside the target and renamed over it, so a failed write never leaves a
    // half-written list in place of the old file.
    const std::string temporary = std::string(path) + ".tmp";
    if (!platform::WriteWholeFile(temporary, bytes)) {
        // The temporary file is removed after either failure, so no stray .tmp stays beside the
        // target.
        platform::RemoveFile(temporary);
        errorText = "Cannot write the file \"" + std::string(path) + "\".";
        return false;
    }
    if (!platform::RenameFile(temporary, path)) {
        platform::RemoveFile(temporary);
        errorText = "Cannot replace the file \"" + std::string(path) + "\".";
        return false;
    }
    errorText.clear();
    return true;
}

std::string SuggestedListFileName(std::string_view title, int year, int month, int day) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    std::string name;
    for (const char c : std::string(title) + " " + date) {
        const bool forbidden = static_cast<unsigned char>(c) < 0x20 ||
                               std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        const char put = forbidden ? ' ' : c;
        // Skipping a space when the name is empty or already ends in one drops leading spaces and
        // folds runs: "Scan: C/D" gives "Scan C D".
        if (put == ' ' && (name.empty() || name.back() == ' ')) continue;
        name.push_back(put);
    }
    return name + ".txt";
}

} // namespace tq
