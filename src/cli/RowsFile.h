#pragma once
// The rows file of the fix command: lines as `scan --format tsv` writes them (key, entry,
// problem, severity, data, exact key, exact entry, "key" or "value", separated by tabs,
// with \\, \t, \r and \n escapes). A row names what it fixes by its exact names and its
// problem; a line of an older list, without the exact names, by key, entry and problem as
// shown (the other fields may be missing).

#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

struct TListedRow {
    std::string Key;
    std::string Entry;
    std::string Problem;
    // Fields 6 to 8, when the line has them.
    bool Exact = false;
    std::string ExactKey{};
    std::string ExactEntry{};
    bool WholeKey = false;
    size_t Line = 0; // 1-based line in the file
};

// The field's text; false when a backslash starts no known escape.
bool UnescapeTsvField(std::string_view field, std::string& text);

// Parses the file's text (UTF-8; CR LF or LF line ends; empty lines skipped). False with
// a message naming the line when a line has fewer than three fields, an empty key, a bad
// escape, or exact names without a key or a kind of "key" or "value"; rows is then
// unchanged.
bool ParseRowsText(std::string_view text, std::vector<TListedRow>& rows, std::string& error);

} // namespace tq::cli
