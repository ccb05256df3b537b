/*
 * Reads the ignore-list files from the data folder and turns each file's text into trimmed,
 * lower-cased entries appended to one list.
 */
#include "app/IgnoreList.h"

#include "files/FileFunctions.h"
#include "files/TextFunctions.h"

namespace tq {

void AppendIgnoreListEntries(std::string_view text, std::vector<std::string>& list) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        // Lines end at CR LF, LF or CR alone.
        size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        // For "a\r\nb", end is 1 and three characters are dropped, leaving "b".
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));

        std::string entry = AsciiLowerCase(Trim(line));
        // Comments are cut after lowercasing and trimming, and any "//" inside an entry also
        // starts a comment.
        if (size_t comment = entry.find("//"); comment != std::string::npos)
            entry = Trim(std::string_view(entry).substr(0, comment));
        if (!entry.empty()) list.push_back(std::move(entry));
    }
}

std::vector<std::string> LoadIgnoreList(std::string_view dataDir) {
    std::vector<std::string> list;
    for (std::string_view name : kIgnoreListFiles) {
        // dataDir is joined without a separator, so it must end with a backslash.
        std::string path(dataDir);
        path += name;
        AppendIgnoreListEntries(ReadFileText(path), list);
    }
    return list;
}

} // namespace tq
