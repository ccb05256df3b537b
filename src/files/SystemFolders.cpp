/*
 * Finds the Windows folder and the current user's shell folders, each ending in a backslash, and
 * gathers the folders below the Desktop, Windows and Personal folders. The Windows folder comes
 * from the platform layer and the shell folders from the current user's registry, read-only. The
 * optional stop flag is handed to every subfolder walk.
 */
#include "files/SystemFolders.h"

#include "files/FileFunctions.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"

namespace tq {

std::string GetWindowsFolder() {
    std::string folder = platform::WindowsFolder();
    if (folder.empty()) return {};
    EnsureTrailing(folder, '\\');
    return Trim(folder);
}

std::string GetShellFolder(std::string_view entryName) {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyCurrentUser);
    if (!registry.OpenKeyReadOnly(
            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"))
        return {};
    std::string folder = registry.ReadValueAsText(entryName);
    // An empty entry returns empty here, before the backslash is added, so a missing entry stays
    // an empty text.
    if (folder.empty()) return {};
    EnsureTrailing(folder, '\\');
    return folder;
}

std::vector<std::string> ListUserFolderTree(const std::atomic<bool>* stop) {
    std::vector<std::string> folders;
    // Each base is walked in this order and its results are moved onto the end of the list, so the
    // order of the bases is kept. A base that came back empty is still passed to ListSubfolders.
    for (const std::string& base :
         {GetShellFolder("Desktop"), GetWindowsFolder(), GetShellFolder("Personal")}) {
        std::vector<std::string> below = ListSubfolders(base, true, true, stop);
        folders.insert(folders.end(), std::make_move_iterator(below.begin()),
                       std::make_move_iterator(below.end()));
    }
    return folders;
}

} // namespace tq
