#pragma once
// The rows file of the fix command: lines as `scan --format tsv` writes them (key, entry,
// problem, severity, data, separated by tabs, with \\, \t, \r and \n escapes). Only the
// first three fields name the row; the others may be missing.

#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

struct TListedRow {
    std::string Key;
    std::string Entry;
    std::string Problem;
    size_t Line = 0; // 1-based line in the file
};

// The field's text; false when a backslash starts no known escape.
bool UnescapeTsvField(std::string_view field, std::string& text);

// Parses the file's text (UTF-8; CR LF or LF line ends; empty lines skipped). False with
// a message naming the line when a line has fewer than three fields, an empty key or a
// bad escape; rows is then unchanged.
bool ParseRowsText(std::string_view text, std::vector<TListedRow>& rows, std::string& error);

} // namespace tq::cli
