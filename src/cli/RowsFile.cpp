/*
 * Turns the text of a fix command's rows file into TListedRow records. ParseRowsText cuts the text
 * into lines, drops a trailing CR and skips empty lines, then splits each line at tabs and passes
 * every field through UnescapeTsvField. Rows are collected in a local vector and moved into the
 * caller's only after every line has passed, so any failure leaves rows as it was and sets error
 * to a message with the 1-based line number.
 */
#include "cli/RowsFile.h"

#include "cli/RowFormat.h"

namespace tq::cli {

bool UnescapeTsvField(std::string_view field, std::string& text) {
    text.clear();
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        // A backslash as the last character has nothing to escape, so "abc\" fails instead of
        // being kept.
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
        // Any other character after a backslash, such as "\x", fails; it is never copied through
        // literally.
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
    auto fail = [&](std::string_view what) {
        error = "line " + std::to_string(lineNumber) + ": " + std::string(what);
        return false;
    };
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline left, end is npos and the whole rest is removed, which ends the loop
        // after this last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Skipped empty lines still count in lineNumber, so a message names the line as an editor
        // numbers it.
        if (line.empty()) continue;

        std::vector<std::string> fields;
        // A line without tabs gives one field; "a\tb\t" gives three, the last one empty, because
        // the loop takes one more field after the final tab.
        for (;;) {
            const size_t tab = line.find('\t');
            std::string field;
            if (!UnescapeTsvField(line.substr(0, tab), field))
                return fail("a backslash must start \\\\, \\t, \\r or \\n");
            fields.push_back(std::move(field));
            if (tab == std::string_view::npos) break;
            line.remove_prefix(tab + 1);
        }
        if (fields.size() < 3)
            return fail("a row needs at least key, entry and problem separated by tabs");
        if (fields[0].empty()) return fail("the key is empty");
        TListedRow row{fields[0], fields[1], fields[2]};
        row.Line = lineNumber;
        // Fields 4 and 5 (severity, data) are not read; with 6 or 7 fields the row stays inexact,
        // and fields past the eighth are ignored.
        if (fields.size() >= 8) {
            row.Exact = true;
            row.ExactKey = fields[5];
            row.ExactEntry = fields[6];
            if (row.ExactKey.empty()) return fail("the exact key (field 6) is empty");
            if (fields[7] == kTsvWholeKey)
                row.WholeKey = true;
            else if (fields[7] != kTsvValue)
                return fail("field 8 must be \"key\" or \"value\"");
        }
        parsed.push_back(std::move(row));
    }
    rows = std::move(parsed);
    return true;
}

} // namespace tq::cli
