#pragma once
// One result row as a line of text in the three output formats of the scan command.

#include <string>
#include <string_view>

#include "cli/ScanArguments.h"
#include "scan/ScanRecords.h"

namespace tq::cli {

// Key, " | ", Entry, " | ", Problem: the line "Save list as" writes.
std::string FormatRowText(const TNewItem& item);
// Key, Entry, Problem, Severity, Data, then the row's exact names: ExactKey, ExactEntry and
// "key" (the row stands for the whole key) or "value", then the Evidence; separated by
// tabs. The first five are the shown texts; the next three are what fix --rows acts on.
std::string FormatRowTsv(const TNewItem& item);
// One JSON object with every field of the item, the exact names (ExactKey, ExactEntry,
// WholeKey), then Evidence.
std::string FormatRowJson(const TNewItem& item);

// The eighth TSV field.
inline constexpr std::string_view kTsvWholeKey = "key";
inline constexpr std::string_view kTsvValue = "value";
// The line for the format, without the line break.
std::string FormatRow(const TNewItem& item, TRowFormat format);

// A TSV field: backslash, tab, CR and LF written as \\, \t, \r and \n.
std::string EscapeTsvField(std::string_view text);
// A JSON string literal with its quotes. Control characters are escaped, and bytes that do
// not form valid UTF-8 become U+FFFD, so the output is always valid UTF-8 JSON.
std::string JsonString(std::string_view text);

} // namespace tq::cli
