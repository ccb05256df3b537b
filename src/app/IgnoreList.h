#pragma once
// The ignore lists: "IgnoreList.dat", "Default IgnoreList.dat" and "Custom IgnoreList.dat"
// in the Data folder, read anew at every scan so that edits take effect at the next one.
// One entry per line; "//" starts a comment; blank lines are skipped. Entries are texts
// the scanner looks for, ignoring case, in what it is about to report.

#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The three files' names, in the order they are read.
inline constexpr std::string_view kIgnoreListFiles[] = {"IgnoreList.dat", "Default IgnoreList.dat",
                                                        "Custom IgnoreList.dat"};

// The merged list: the entries of the files that exist in dataDir (a folder path ending
// with a backslash), in file and line order, trimmed, lower-cased, comments and empty
// lines removed; duplicates stay.
std::vector<std::string> LoadIgnoreList(std::string_view dataDir);

// The entries of one file's text (the rules above; a UTF-8 byte order mark is skipped).
void AppendIgnoreListEntries(std::string_view text, std::vector<std::string>& list);

} // namespace tq
