#include "cli/RowsFile.h"

namespace tq::cli {

bool UnescapeTsvField(std::string_view field, std::string& text) {
    text.clear();
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        if (++i == field.size()) return false;
        switch (field[i]) {
        case '\\':
            text += '\\';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case 'n':
            text += '\n';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool ParseRowsText(std::string_view text, std::vector<TListedRow>& rows, std::string& error) {
    // A UTF-8 byte order mark, as an editor may add one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<TListedRow> parsed;
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;

        std::string fields[3];
        for (int i = 0; i < 3; ++i) {
            const size_t tab = line.find('\t');
            if (tab == std::string_view::npos && i < 2) {
                error = "line " + std::to_string(lineNumber) +
                        ": a row needs at least key, entry and problem separated by tabs";
                return false;
            }
            if (!UnescapeTsvField(line.substr(0, tab), fields[i])) {
                error = "line " + std::to_string(lineNumber) +
                        ": a backslash must start \\\\, \\t, \\r or \\n";
                return false;
            }
            line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
        }
        if (fields[0].empty()) {
            error = "line " + std::to_string(lineNumber) + ": the key is empty";
            return false;
        }
        parsed.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2]),
                          lineNumber});
    }
    rows = std::move(parsed);
    return true;
}

} // namespace tq::cli
