#pragma once
// Hive files (the registry's own file format) read into a HiveTree and changes written
// back, through libhivex. The Linux build only.

#include <functional>
#include <string>
#include <vector>

#include "registry/hive/HiveTree.h"

namespace tq {

// Reads every key and value of the hive file (a host path) into the tree; the root's
// node gets rootName and every node the hive index. False with a message on a file that
// cannot be read or is not a hive.
bool ReadHiveFile(const std::string& hostFile, int hive, std::string_view rootName, HiveTree& tree,
                  HiveNode*& root, std::string& error);

// The hive's two header sequence numbers differ: Windows still holds changes for it in
// its .LOG1/.LOG2 files, which a writer that does not replay them would lose. False when
// the header reads as clean; error set when the file cannot be read at all.
bool IsDirtyHive(const std::string& hostFile, std::string& error);

// One change to a hive file, by the path of its key below the hive's root.
struct HiveChange {
    enum class Kind { CreateKey, DeleteKey, SetValues };
    Kind kind = Kind::SetValues;
    std::vector<std::string> path;
    std::vector<HiveNode::Value> values; // SetValues: every value the key holds afterwards
};

// Applies the changes to the hive file: written whole to a temporary file beside it,
// flushed to the disk, then renamed over it, so that the file is at every moment either
// the old hive or the new one. beforeRename (tests) runs between the two. False with a
// message, and the file unchanged, when a step fails.
bool WriteHiveChanges(const std::string& hostFile, const std::vector<HiveChange>& changes,
                      std::string& error, const std::function<bool()>& beforeRename = {});

// Data longer than this is kept by Windows in big-data records, which libhivex reads but
// does not write: such a value cannot be written back exactly.
constexpr size_t kHiveMaxWritableData = 16344;

} // namespace tq
