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

} // namespace

std::string MatchCaseOnDisk(const std::string& hostPath, size_t floor) {
    if (hostPath.size() <= floor || Exists(hostPath)) return hostPath;
    std::string matched = hostPath.substr(0, floor);
    size_t at = floor;
    while (at < hostPath.size()) {
        const size_t start = hostPath[at] == '/' ? at + 1 : at;
        size_t end = hostPath.find('/', start);
        if (end == std::string::npos) end = hostPath.size();
        const std::string part = hostPath.substr(start, end - start);
        std::string next = matched + "/" + part;
        if (!Exists(next)) {
            const std::shared_ptr<const TFolderNames> names = NamesOf(matched);
            auto it = names->find(FoldCase(part));
            if (it == names->end() || it->second.empty()) return matched + hostPath.substr(at);
            next = matched + "/" + it->second;
        }
        matched = std::move(next);
        at = end;
    }
    return matched;
}

} // namespace tq::platform::posix
