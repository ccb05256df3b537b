#pragma once
// One result row as a line of text in the three output formats of the scan command.

#include <string>
#include <string_view>

#include "cli/ScanArguments.h"
#include "scan/ScanRecords.h"

namespace tq::cli {

// Key, " | ", Entry, " | ", Problem: the line "Save list as" writes.
std::string FormatRowText(const TNewItem& item);
// Key, Entry, Problem, Severity, Data separated by tabs.
std::string FormatRowTsv(const TNewItem& item);
// One JSON object with every field of the item.
std::string FormatRowJson(const TNewItem& item);
// The line for the format, without the line break.
std::string FormatRow(const TNewItem& item, TRowFormat format);

// A TSV field: backslash, tab, CR and LF written as \\, \t, \r and \n.
std::string EscapeTsvField(std::string_view text);
// A JSON string literal with its quotes. Control characters are escaped, and bytes that do
// not form valid UTF-8 become U+FFFD, so the output is always valid UTF-8 JSON.
std::string JsonString(std::string_view text);

} // namespace tq::cli
