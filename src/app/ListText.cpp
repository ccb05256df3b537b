#include "app/ListText.h"

#include <algorithm>

#include "platform/System.h"

namespace tq {

std::string ResultListLine(const TListRowCells& row, int columnCount) {
    // row[0] is the caption, so sub-item k is row[k + 1].
    const int subItems = static_cast<int>(row.size()) - 1;
    std::string line = subItems >= 3 ? row[3] : std::string();
    const int last = std::min(columnCount - 2, subItems - 1);
    for (int k = 0; k <= last; ++k) {
        line += " | ";
        line += row[k + 1];
    }
    return line;
}

bool SaveLinesAsText(std::string_view path, std::span<const std::string> lines,
                     std::string& errorText) {
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    // Written beside the target and renamed over it, so a failed write never leaves a
    // half-written list in place of the old file.
    const std::string temporary = std::string(path) + ".tmp";
    if (!platform::WriteWholeFile(temporary, bytes)) {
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

} // namespace tq
