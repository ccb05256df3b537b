// The console's rows file (fix --rows FILE: a `scan --format tsv` list edited by hand): any
// text parses or is refused with "line N: ..." naming a line of the text, leaving the rows
// as they were; parsed rows written as the scan writes them parse back to the same rows;
// and a field's escapes undo exactly what the writer escapes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "cli/RowFormat.h"
#include "cli/RowsFile.h"

namespace {

using tq::cli::TListedRow;
using tq::fuzz::Require;

bool SameRow(const TListedRow& a, const TListedRow& b) {
    return a.Key == b.Key && a.Entry == b.Entry && a.Problem == b.Problem && a.Exact == b.Exact &&
           a.ExactKey == b.ExactKey && a.ExactEntry == b.ExactEntry && a.WholeKey == b.WholeKey &&
           a.Line == b.Line;
}

void CheckField(std::string_view field) {
    std::string text;
    Require(tq::cli::UnescapeTsvField(tq::cli::EscapeTsvField(field), text) && text == field,
            "an escaped field unescapes to itself");
    if (field.find_first_of("\t\r\n") == std::string_view::npos &&
        tq::cli::UnescapeTsvField(field, text))
        Require(tq::cli::EscapeTsvField(text) == field, "an unescaped field escapes back");
}

// The number of lines a text has, counting a last line without its line feed.
size_t LineCount(std::string_view text) {
    size_t lines = 0;
    while (!text.empty()) {
        tq::fuzz::TakeUntil(text, '\n');
        ++lines;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckField(text.substr(0, 64));

    const TListedRow sentinel{.Key = "kept"};
    std::vector<TListedRow> rows = {sentinel};
    std::string error;
    if (!tq::cli::ParseRowsText(text, rows, error)) {
        Require(rows.size() == 1 && SameRow(rows[0], sentinel), "a refused file leaves the rows");
        Require(error.starts_with("line "), "the message names the line");
        const size_t colon = error.find(": ");
        Require(colon != std::string::npos && colon > 5 && error.size() > colon + 2,
                "the message says what is wrong");
        const std::string number = error.substr(5, colon - 5);
        Require(number.find_first_not_of("0123456789") == std::string::npos &&
                    number.front() != '0' && std::stoul(number) <= LineCount(text),
                "the line named is a line of the text");
        return 0;
    }

    // Written back as the scan writes them, behind a byte order mark as an editor may save
    // it (a key could begin with those bytes); a row without exact names gets its shown key.
    std::string written = "\xEF\xBB\xBF";
    for (const TListedRow& row : rows) {
        Require(!row.Key.empty() && (!row.Exact || !row.ExactKey.empty()),
                "a parsed row has its keys");
        tq::TNewItem item;
        item.Key = row.Key;
        item.Entry = row.Entry;
        item.Problem = row.Problem;
        item.ExactKey = row.Exact ? row.ExactKey : row.Key;
        item.ExactEntry = row.ExactEntry;
        item.WholeKey = row.WholeKey;
        written += tq::cli::FormatRowTsv(item) + "\n";
    }
    std::vector<TListedRow> again;
    Require(tq::cli::ParseRowsText(written, again, error), "written rows parse");
    Require(again.size() == rows.size(), "written rows are all read");
    for (size_t i = 0; i < rows.size(); ++i) {
        TListedRow expected = rows[i];
        expected.Exact = true;
        expected.ExactKey = rows[i].Exact ? rows[i].ExactKey : rows[i].Key;
        expected.Line = i + 1;
        Require(SameRow(again[i], expected), "written rows read back as they were");
    }
    return 0;
}
