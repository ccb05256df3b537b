#pragma once
// Where has a missing file or folder gone? Before Fix deletes a registry value whose data
// names something that no longer exists, it asks this search for a new location: the same
// path on the other fixed drives, the user's folder trees, and (for files) the file system
// cache. Each hit becomes a complete new data text (the old path replaced, arguments kept);
// the texts are sorted ignoring case and the first one wins.
//
// Generic installer names (Setup, Install, Uninstall, Help ...) are never relocated: a file
// of that name elsewhere is almost certainly another program's.
//
// How a data text is cut to its path belongs to the scanner's file reference extraction, a
// layer above this one; the caller hands those two functions in as TRelocationParser.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class TFileSystemCache;
class TFolderFileIndex;

struct TRelocationParser {
    // The data cut before the first character that cannot occur in a path and before a
    // second drive marker, without cutting at a doubled backslash.
    std::function<std::string(std::string_view data)> CutToFirstPath;
    // The path of the file the data refers to, or empty.
    std::function<std::string(std::string_view data)> ExtractFileReference;
};

// The new data text, or empty when nothing was found. cache and folders may be null; drives
// holds the letters of the fixed drives to try (lower case, as GetFixedDrives gives them).
// A caller searching for many files passes folderFiles, an index of the same folders, which
// answers the file look-ups in the folders (the same answers, much faster).
std::string FindRelocatedFile(std::string_view data, const TFileSystemCache* cache,
                              const std::vector<std::string>* folders, std::string_view drives,
                              const TRelocationParser& parser,
                              const TFolderFileIndex* folderFiles = nullptr);

// Every candidate data text, sorted ignoring case, each once (ignoring case).
std::vector<std::string> FindRelocationCandidates(std::string_view data,
                                                  const TFileSystemCache* cache,
                                                  const std::vector<std::string>* folders,
                                                  std::string_view drives,
                                                  const TRelocationParser& parser,
                                                  const TFolderFileIndex* folderFiles = nullptr);

// For each folder of the list, folder + "\" + name when a file exists there; each path once
// (ignoring case). Empty without a list.
std::vector<std::string> FindFileInFolders(std::string_view name,
                                           const std::vector<std::string>* folders);

// Existing folders that end in the relative path (which begins and ends with a backslash),
// found through the listed folders: a listed folder containing the relative path gives
// itself with its end replaced by the relative path (the folder itself when it ends so; a
// folder that holds the relative path further up is never cut there); one containing only
// its first name gives that name's sibling tree. Each folder once (ignoring case). Empty
// without a list.
std::vector<std::string> FindFolderMatches(std::string_view relativePath,
                                           const std::vector<std::string>* folders);

} // namespace tq
