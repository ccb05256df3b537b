#include "files/FileFunctions.h"

#include <set>
#include <utility>

#include "platform/CaseFold.h"
#include "files/DriveInfo.h"
#include "files/FileExistence.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {

namespace {

// ---- directory walking ----

std::string WithBackslash(std::string_view folder) {
    std::string result(folder);
    EnsureTrailing(result, '\\');
    return result;
}

// The entries of one folder, read completely before anything is done with them, so a walk
// never holds more than one directory open.
std::vector<platform::DirEntry> ReadFolder(const std::string& folder) {
    std::vector<platform::DirEntry> entries;
    platform::ListDirectory(folder, "*", [&](const platform::DirEntry& entry) {
        entries.push_back(entry);
        return true;
    });
    return entries;
}

// Depth-first, in enumeration order: visit(folder, entry) sees every entry, and a folder's
// contents are visited right after the folder's own entry when descend(entry) allows.
// Iterative, so deep trees cannot exhaust the stack.
template <typename Visit, typename Descend>
void WalkTree(const std::string& root, bool recursive, Visit visit, Descend descend) {
    struct Level {
        std::string folder; // with trailing backslash
        std::vector<platform::DirEntry> entries;
        size_t next = 0;
    };
    std::vector<Level> stack;
    stack.push_back({root, ReadFolder(root), 0});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.entries.size()) {
            stack.pop_back();
            continue;
        }
        const platform::DirEntry entry = level.entries[level.next++];
        const std::string folder = level.folder;
        visit(folder, entry);
        if (recursive && entry.IsDirectory() && !entry.IsReparsePoint() && descend(entry)) {
            std::string sub = folder + entry.name + '\\';
            auto entries = ReadFolder(sub);
            stack.push_back({std::move(sub), std::move(entries), 0});
        }
    }
}

bool IsFolderAt(std::string_view path) {
    const uint32_t attributes = platform::FileAttributesOf(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttrDirectory) != 0;
}

} // namespace

// ---- single files ----------------------------------------------------------------------

bool CreateEmptyFile(std::string_view path) {
    return platform::WriteWholeFile(path, {});
}

bool SafeDeleteFile(std::string_view path) {
    if (!IsUsablePath(path) || !SafeFileExists(path)) return false;
    return platform::RemoveFile(path);
}

void ClearFileAttribute(std::string_view path, uint32_t bits) {
    const uint32_t attributes = platform::FileAttributesOf(path);
    if (attributes == platform::kInvalidAttributes || (attributes & bits) == 0) return;
    // The platform sets one attribute: the read-only bit, the only one this is used for.
    if ((attributes & bits & platform::kAttrReadOnly) != 0) platform::SetReadOnly(path, false);
}

// ---- folder trees ------------------------------------------------------------------------

void ForceFolders(std::string_view folder) {
    if (folder.empty() || folder.find(":\\") == std::string_view::npos ||
        folder.find_first_of("*/\"?<>|") != std::string_view::npos)
        return;
    // Folders are only ever created on fixed drives.
    const char drive = AsciiLowerCase(folder.substr(0, 1)).front();
    if (GetFixedDrives(false).find(drive) == std::string::npos) return;

    std::string path = WithBackslash(folder);
    if (path.size() <= 3) return;
    std::string built = path.substr(0, 3);
    size_t start = 3;
    while (start < path.size()) {
        size_t end = path.find('\\', start);
        if (end > start) {
            built.append(path, start, end - start);
            built += '\\';
            if (!IsFolderAt(built) && !platform::MakeDirectory(StripTrailingBackslash(built)))
                return;
        }
        start = end + 1;
    }
}

void DeleteFolderTree(std::string_view folder) {
    if (folder.empty()) return;
    const std::string root = WithBackslash(folder);
    // A link given as the folder itself goes as a link; its target stays untouched.
    uint32_t rootAttributes = platform::FileAttributesOf(StripTrailingBackslash(root));
    if (rootAttributes != platform::kInvalidAttributes &&
        (rootAttributes & platform::kAttrReparsePoint) != 0) {
        if (IsUsablePath(root)) platform::RemoveLink(StripTrailingBackslash(root));
        return;
    }
    std::vector<std::string> files;
    std::vector<std::string> links;
    std::vector<std::string> folders; // parents before their subfolders
    WalkTree(
        root, true,
        [&](const std::string& parent, const platform::DirEntry& entry) {
            const std::string path = parent + entry.name;
            // A link to a file is deleted like a file: that removes the link alone.
            if (!entry.IsDirectory())
                files.push_back(path);
            else if (entry.IsReparsePoint())
                links.push_back(path);
            else
                folders.push_back(path);
        },
        [](const platform::DirEntry&) { return true; });
    for (const std::string& file : files)
        SafeDeleteFile(file);
    // Links to folders (symbolic links, junctions) are removed themselves, never
    // followed: deleting through one would destroy data outside the tree.
    for (const std::string& link : links)
        if (IsUsablePath(link)) platform::RemoveLink(link);
    // Deepest first; a folder still holding something (a read-only file) stays.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        platform::RemoveEmptyDirectory(*it);
    platform::RemoveEmptyDirectory(StripTrailingBackslash(root));
}

// ---- listings ----------------------------------------------------------------------------

std::vector<std::string> FindFiles(std::string_view folder, bool recursive, bool fullPaths) {
    std::vector<std::string> files;
    if (folder.empty()) return files;
    WalkTree(
        WithBackslash(folder), recursive,
        [&](const std::string& parent, const platform::DirEntry& entry) {
            if (!entry.IsDirectory()) files.push_back(fullPaths ? parent + entry.name : entry.name);
        },
        [](const platform::DirEntry&) { return true; });
    return files;
}

std::vector<std::string> ListSubfolders(std::string_view folder, bool recursive, bool fullPaths,
                                        const std::atomic<bool>* stop) {
    std::vector<std::string> list;
    if (folder.empty()) return list;
    std::set<std::string, LessIgnoreCase> seen;
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    WalkTree(
        WithBackslash(folder), recursive,
        [&](const std::string& parent, const platform::DirEntry& entry) {
            if (!entry.IsDirectory() || stopped()) return;
            std::string item = fullPaths ? parent + entry.name + '\\' : entry.name;
            if (seen.insert(item).second) list.push_back(std::move(item));
        },
        [&](const platform::DirEntry&) { return !stopped(); });
    return list;
}

std::vector<std::string> ListFolderNames(std::string_view folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    for (const platform::DirEntry& entry : ReadFolder(WithBackslash(folder)))
        if (entry.IsDirectory()) names.push_back(entry.name);
    return names;
}

// ---- file contents -----------------------------------------------------------------------

std::string ReadFileText(std::string_view path, int64_t maxBytes) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return {};
    if (maxBytes >= 0 && bytes.size() > static_cast<uint64_t>(maxBytes))
        bytes.resize(static_cast<size_t>(maxBytes));
    return bytes;
}

int64_t FileSizeOf(std::string_view path) {
    int64_t size = -1;
    const std::string folder = ExtractFolder(path);
    const std::string_view mask = path.substr(folder.size());
    if (mask.empty()) return -1;
    platform::ListDirectory(folder, mask, [&](const platform::DirEntry& entry) {
        size = static_cast<int64_t>(entry.size);
        return false;
    });
    return size;
}

std::string FindProgramForExtension(std::string_view extension) {
    if (extension.empty()) return {};
    std::string dotted(extension);
    if (dotted.front() != '.') dotted.insert(dotted.begin(), '.');
    // The shell's association query: no probe file is created anywhere.
    std::string program = Trim(platform::ProgramForExtension(dotted));
    if (size_t nul = program.find('\0'); nul != std::string::npos) program.resize(nul);
    return Trim(program);
}

} // namespace tq
