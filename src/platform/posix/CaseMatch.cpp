// Names on a Windows volume mounted on Linux, matched ignoring case as NTFS does. Folder
// listings are kept once read: a scan asks about the same folders (System32, Program
// Files) thousands of times.

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/CaseFold.h"
#include "platform/posix/PosixDrives.h"

namespace tq::platform::posix {

namespace {

using TFolderNames = std::unordered_map<std::string, std::string>; // folded name -> name

struct TListingMemo {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const TFolderNames>> folders;
    // A folder as asked for -> as the disk spells it ("" when it is not there).
    std::unordered_map<std::string, std::string> resolved;
};

TListingMemo& Memo() {
    static TListingMemo memo;
    return memo;
}

std::shared_ptr<const TFolderNames> NamesOf(const std::string& folder) {
    TListingMemo& memo = Memo();
    {
        std::lock_guard lock(memo.mutex);
        if (auto it = memo.folders.find(folder); it != memo.folders.end()) return it->second;
    }
    auto names = std::make_shared<TFolderNames>();
    if (DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            // Two names equal but for case (possible on Linux, not on NTFS): neither is
            // guessed at.
            auto [it, added] = names->emplace(FoldCase(name), name);
            if (!added) it->second.clear();
        }
        ::closedir(dir);
    }
    std::lock_guard lock(memo.mutex);
    return memo.folders.emplace(folder, std::move(names)).first->second;
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The name in folder (as the disk spells it) equal to name ignoring case; empty when none.
std::string NameIn(const std::string& folder, const std::string& name) {
    const std::shared_ptr<const TFolderNames> names = NamesOf(folder);
    auto it = names->find(FoldCase(name));
    return it == names->end() ? std::string() : it->second;
}

// The folder as the disk spells it, or empty when it is not there. A scan asks about
// thousands of missing files in a few folders: each folder is resolved once.
std::string ResolveFolder(const std::string& folder, size_t floor) {
    if (folder.size() <= floor) return folder;
    TListingMemo& memo = Memo();
    {
        std::lock_guard lock(memo.mutex);
        if (auto it = memo.resolved.find(folder); it != memo.resolved.end()) return it->second;
    }
    std::string found;
    if (Exists(folder)) {
        found = folder;
    } else if (const size_t slash = folder.rfind('/');
               slash != std::string::npos && slash >= floor) {
        const std::string parent = ResolveFolder(folder.substr(0, slash), floor);
        const std::string name =
            parent.empty() ? std::string() : NameIn(parent, folder.substr(slash + 1));
        if (!name.empty()) found = parent + "/" + name;
    }
    std::lock_guard lock(memo.mutex);
    memo.resolved.emplace(folder, found);
    return found;
}

} // namespace

std::string MatchCaseOnDisk(const std::string& hostPath, size_t floor) {
    if (hostPath.size() <= floor) return hostPath;
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash < floor) return hostPath;
    const std::string folder = ResolveFolder(hostPath.substr(0, slash), floor);
    if (folder.empty()) return hostPath;
    // The folder's listing, read once, says how the disk spells the name: no call to the
    // file system per path (the caller's own look at the file is the only one).
    const std::string part = hostPath.substr(slash + 1);
    const std::string name = NameIn(folder, part);
    return folder + "/" + (name.empty() ? part : name);
}

} // namespace tq::platform::posix
