#pragma once
// The text file "Save list as..." writes: one line per row in list order, lines ended by
// CR LF, UTF-8 with a byte order mark so that key names in any script read back intact.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// One row of a list as its cells: the caption, then every sub-item in order (also those
// beyond the last column).
using TListRowCells = std::vector<std::string>;

// Writes the lines, replacing the file. False, with errorText saying why, when the file
// cannot be written; an existing file is then left as it was.
bool SaveLinesAsText(std::string_view path, std::span<const std::string> lines,
                     std::string& errorText);

// The name "Save list as..." suggests: the list's title and the date, "Tavenquist results
// 2026-12-15.txt". Characters a file name cannot hold become spaces (a translated title may
// carry them); runs of spaces fold into one.
std::string SuggestedListFileName(std::string_view title, int year, int month, int day);

} // namespace tq
