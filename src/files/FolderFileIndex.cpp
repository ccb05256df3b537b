#include "files/FolderFileIndex.h"

#include <set>

#include "platform/CaseFold.h"
#include "files/FileExistence.h"
#include "files/PathFunctions.h"
#include "platform/System.h"

namespace tq {

TFolderFileIndex::TFolderFileIndex(std::vector<std::string> folders)
    : folders_(std::move(folders)) {
    for (std::string& folder : folders_)
        EnsureTrailing(folder, '\\');
}

void TFolderFileIndex::Build() const {
    built_ = true;
    for (size_t i = 0; i < folders_.size(); ++i) {
        // An unreadable folder lists nothing, so nothing is found in it.
        platform::ListDirectory(folders_[i], "*", [&](const platform::DirEntry& entry) {
            if (!entry.IsDirectory()) byName_[FoldCase(entry.name)].push_back(i);
            return true;
        });
    }
}

std::vector<std::string> TFolderFileIndex::Find(std::string_view name) const {
    if (!built_) Build();
    std::vector<std::string> found;
    const auto hit = byName_.find(FoldCase(name));
    if (hit == byName_.end()) return found;
    std::set<std::string, LessIgnoreCase> seen;
    for (size_t folder : hit->second) {
        // The test also settles links and names that differ in case on a host that tells
        // case apart.
        std::string path = folders_[folder] + std::string(name);
        if (SafeFileExists(path) && seen.insert(path).second) found.push_back(std::move(path));
    }
    return found;
}

} // namespace tq
