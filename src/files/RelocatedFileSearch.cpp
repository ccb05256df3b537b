/*
 * Looks for the new place of a missing file or folder named in a data text, and builds a new data
 * text around each hit. FindRelocationCandidates first tries the text with doubled backslashes
 * collapsed. It then takes a path from the parser or the data itself and tries it on each given
 * drive letter. A file is searched by name in the listed folders (through the index when given)
 * and the cache; a folder is searched by its relative path. FindRelocatedFile takes the first of
 * the sorted results.
 */
#include "files/RelocatedFileSearch.h"

#include <array>
#include <set>

#include "platform/CaseFold.h"
#include "files/FileExistence.h"
#include "files/FileSystemCache.h"
#include "files/FolderFileIndex.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"

namespace tq {

namespace {

// Names so common that a file of the same name elsewhere says nothing about where this one
// went.
constexpr std::array<std::string_view, 9> kGenericNames = {
    "Setup", "Install", "Instal", "Autorun", "Uninstall", "Uninstal", "Uninst", "Help", "Net",
};

// The extension is cut first, so "Setup.exe" and "Setup.msi" both match "Setup".
bool IsGenericName(std::string_view fileName) {
    std::string stem = FileNameWithoutExt(fileName);
    for (std::string_view generic : kGenericNames)
        if (TextEquals(stem, generic)) return true;
    return false;
}

// Appends the texts not yet seen (ignoring case).
class TUniqueList {
public:
    // The list is held by reference and must outlive this object; only texts added through it are
    // compared, not what the list already held.
    explicit TUniqueList(std::vector<std::string>& list) : list_(list) {}
    void Add(std::string text) {
        if (seen_.insert(text).second) list_.push_back(std::move(text));
    }

private:
    std::vector<std::string>& list_;
    std::set<std::string, LessIgnoreCase> seen_;
};

void Append(std::vector<std::string>& to, std::vector<std::string> from) {
    for (std::string& text : from)
        to.push_back(std::move(text));
}

} // namespace

std::vector<std::string> FindFileInFolders(std::string_view name,
                                           const std::vector<std::string>* folders) {
    std::vector<std::string> found;
    if (!folders) return found;
    TUniqueList unique(found);
    for (const std::string& folder : *folders) {
        std::string path = folder;
        // A folder may come with or without its trailing backslash; one is added so that "C:\x"
        // plus name gives "C:\x\name".
        EnsureTrailing(path, '\\');
        path += name;
        if (SafeFileExists(path)) unique.Add(std::move(path));
    }
    return found;
}

std::vector<std::string> FindFolderMatches(std::string_view relativePath,
                                           const std::vector<std::string>* folders) {
    std::vector<std::string> found;
    if (!folders || relativePath.empty()) return found;
    std::string_view rel = relativePath;
    // The relative path is expected to begin with a backslash: "\Prog\App\" gives "Prog", so
    // firstPart is "\Prog".
    std::string_view firstName = rel.substr(1);
    firstName = firstName.substr(0, firstName.find('\\'));
    std::string firstPart = "\\" + std::string(firstName);

    TUniqueList unique(found);
    for (std::string folder : *folders) {
        EnsureTrailing(folder, '\\');
        std::string candidate;
        if (TextPos(rel, folder) > 0) {
            // The folder's end replaced by the relative path: a listed folder that ends in
            // it is the match itself. One that holds it further up is not cut where the
            // relative path ends: that would make every subfolder of C:\Windows a match for
            // a dead C:\OldOS\Windows, and Fix would rewrite the value to C:\Windows.
            if (folder.size() < rel.size()) continue;
            // For folder "D:\Data\Prog\App\" (17 characters) and rel "\Prog\App\" (10), the first
            // 7 characters "D:\Data" plus rel give the folder itself.
            candidate = folder.substr(0, folder.size() - rel.size()) + std::string(rel);
        } else if (TextPos(firstPart, folder) > 0) {
            // Only the first name matched: the folder's parent without its backslash gets the
            // whole relative path, so "E:\Prog\" with "\Prog\App\" gives "E:\Prog\App\".
            candidate = StripTrailingBackslash(ParentFolder(folder)) + std::string(rel);
        } else {
            continue;
        }
        if (SafeDirectoryExists(candidate)) unique.Add(std::move(candidate));
    }
    return found;
}

std::vector<std::string>
FindRelocationCandidates(std::string_view data, const TFileSystemCache* cache,
                         const std::vector<std::string>* folders, std::string_view drives,
                         const TRelocationParser& parser, const TFolderFileIndex* folderFiles) {
    std::vector<std::string> result;
    bool isFolder = false;

    // A path written with doubled backslashes usually still names the right place once
    // they are collapsed; that answer beats every search.
    std::string firstPath = parser.CutToFirstPath ? parser.CutToFirstPath(data) : std::string(data);
    if (firstPath.find("\\\\") != std::string::npos) {
        std::string collapsed = CollapseDoubleBackslashes(firstPath);
        // This answer is returned as it is, without the splicing and trailing-backslash handling
        // below.
        if (!collapsed.empty() && (SafeFileExists(collapsed) || SafeDirectoryExists(collapsed)))
            return {collapsed};
    }

    std::string path =
        parser.ExtractFileReference ? parser.ExtractFileReference(data) : std::string();
    if (path.empty()) {
        // Without a file reference, the data is used as the path only when it is a valid path, and
        // a path without any dot is taken to be a folder.
        if (!IsValidFilePath(data, false)) return result;
        path = std::string(data);
        isFolder = data.find('.') == std::string_view::npos;
    }

    std::string name;
    if (!isFolder) {
        size_t slash = path.rfind('\\');
        name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty() || IsGenericName(name)) return result;
    }

    for (char letter : drives) {
        std::string moved = path;
        // Only the drive letter changes: "C:\App\x.exe" with drives "de" is tried as
        // "d:\App\x.exe" and "e:\App\x.exe".
        moved[0] = letter;
        if (isFolder ? SafeDirectoryExists(moved) : SafeFileExists(moved))
            result.push_back(std::move(moved));
    }

    if (!isFolder) {
        Append(result, folderFiles ? folderFiles->Find(name) : FindFileInFolders(name, folders));
        if (cache && cache->PathCount() > 0) Append(result, cache->FindByName(name));
    } else {
        // The relative part starts at the second backslash: "C:\OldOS\Windows" gives "\Windows\".
        size_t first = path.find('\\');
        size_t second = first == std::string::npos ? first : path.find('\\', first + 1);
        if (second != std::string::npos) {
            std::string relative = path.substr(second);
            EnsureTrailing(relative, '\\');
            Append(result, FindFolderMatches(relative, folders));
        }
    }

    if (result.empty()) return result;

    // Each candidate replaces the first exact occurrence of the path in the data, which keeps the
    // text before and after it. When the path does not occur as written, the candidate stands
    // alone.
    size_t at = data.find(path);
    bool trailing = !data.empty() && data.back() == '\\';
    for (std::string& candidate : result) {
        if (at != std::string_view::npos)
            candidate = std::string(data.substr(0, at)) + candidate +
                        std::string(data.substr(at + path.size()));
        // A folder candidate follows the data's own ending: it gets a trailing backslash when the
        // data has one, and loses it otherwise.
        if (isFolder) {
            if (trailing)
                EnsureTrailing(candidate, '\\');
            else
                candidate = StripTrailingBackslash(candidate);
        }
    }
    SortAndRemoveDuplicates(result);
    return result;
}

std::string FindRelocatedFile(std::string_view data, const TFileSystemCache* cache,
                              const std::vector<std::string>* folders, std::string_view drives,
                              const TRelocationParser& parser,
                              const TFolderFileIndex* folderFiles) {
    std::vector<std::string> candidates =
        FindRelocationCandidates(data, cache, folders, drives, parser, folderFiles);
    return candidates.empty() ? std::string() : candidates.front();
}

} // namespace tq
