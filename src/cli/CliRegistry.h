#pragma once
// The registry a console command works on: the live one, or the keys of exported .reg
// files loaded into a memory store that every registry object then uses.

#include <string>
#include <vector>

namespace tq::cli {

// Loads the files (host paths as given on the command line) into a new memory store and
// makes it the default store. Every file is read and parsed before any is applied; false
// with a one-line message naming the file (and line) when one cannot be read or parsed.
// HKEY_CURRENT_USER is linked to the first user hive (HKEY_USERS\S-1-5-21-...) the files
// hold, so that an export of a whole machine scans as that machine's user, and
// HKEY_CLASSES_ROOT shows that user's classes (HKEY_CURRENT_USER\Software\Classes) over
// the machine's.
// Lines the registry editor would skip are skipped; notes gets, for each file with such
// lines, their number and the first few with their line numbers, as lines for standard error.
bool LoadRegistryFiles(const std::vector<std::string>& files, std::string& error,
                       std::vector<std::string>& notes);

// A user path from the command line in the program's path form.
std::string CommandLinePath(const std::string& path);

} // namespace tq::cli
