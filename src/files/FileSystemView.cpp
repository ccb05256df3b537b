/*
 * Maps a path to the one a 32-bit program reaches under the same name, using a list of
 * folder-prefix pairs. OfThisMachine decides whether a second view exists and resolves the folders
 * from the registry with fallbacks. The constructor turns those folders into pairs, and
 * CounterpartOf rewrites the path through the first pair whose From is a whole-folder prefix of
 * it.
 */
#include "files/FileSystemView.h"

#include <algorithm>

#include "platform/CaseFold.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"

namespace tq {

namespace {

constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

// A folder value of the scanned registry without its trailing backslash, else fallback.
std::string FolderValue(TFastRegistry& registry, const char* key, const char* name,
                        std::string fallback) {
    // Closes whatever key the previous call left open before opening key.
    registry.CloseKey();
    if (registry.OpenKeyReadOnly(key)) {
        const std::string folder = StripTrailingBackslash(Trim(registry.ReadValueAsText(name)));
        if (!folder.empty()) return folder;
    }
    return fallback;
}

bool IsFolder(const std::string& path) {
    const uint32_t attributes = platform::FileAttributesOf(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttrDirectory) != 0;
}

} // namespace

TFileSystemView::TFileSystemView(const TFolders& folders) {
    if (!folders.Windows.empty()) {
        Add(folders.Windows + "\\System32", folders.Windows + "\\SysWOW64");
        // A 32-bit program's name for the real System32.
        Add(folders.Windows + "\\Sysnative", folders.Windows + "\\System32");
    }
    Add(folders.ProgramFiles, folders.ProgramFilesX86);
    Add(folders.CommonFiles, folders.CommonFilesX86);
    // Longest From first: C:\Program Files\Common Files must be tried before C:\Program Files, or
    // a Common Files path would go through the Program Files pair. The stable sort keeps insertion
    // order among equal lengths.
    std::stable_sort(pairs_.begin(), pairs_.end(),
                     [](const TPair& a, const TPair& b) { return a.From.size() > b.From.size(); });
}

void TFileSystemView::Add(std::string from, std::string to) {
    // An identical pair would map a path to itself; skipping it also leaves pairs_ empty, meaning
    // one view, when nothing differs.
    if (from.empty() || to.empty() || EqualsIgnoreAsciiCase(from, to)) return;
    pairs_.push_back({std::move(from), std::move(to)});
}

TFileSystemView TFileSystemView::OfThisMachine() {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyLocalMachine);
    const std::string windows = StripTrailingBackslash(platform::WindowsFolder());
    // With neither sign of a 32-bit view, the default view has no pairs.
    if (!registry.KeyExists("Software\\WOW6432Node") && !IsFolder(windows + "\\SysWOW64"))
        return {};

    TFolders folders;
    folders.Windows = windows;
    // The drive, such as C:, for the fallback folders; the Common Files fallbacks build on the
    // Program Files folders already resolved.
    const std::string drive = windows.substr(0, 2);
    folders.ProgramFiles =
        FolderValue(registry, kCurrentVersion, "ProgramFilesDir", drive + "\\Program Files");
    folders.ProgramFilesX86 = FolderValue(registry, kCurrentVersion, "ProgramFilesDir (x86)",
                                          drive + "\\Program Files (x86)");
    folders.CommonFiles = FolderValue(registry, kCurrentVersion, "CommonFilesDir",
                                      folders.ProgramFiles + "\\Common Files");
    folders.CommonFilesX86 = FolderValue(registry, kCurrentVersion, "CommonFilesDir (x86)",
                                         folders.ProgramFilesX86 + "\\Common Files");
    return TFileSystemView(folders);
}

std::string TFileSystemView::CounterpartOf(std::string_view path) const {
    for (const TPair& pair : pairs_) {
        const size_t n = pair.From.size();
        if (path.size() < n || !EqualsIgnoreAsciiCase(path.substr(0, n), pair.From)) continue;
        // C:\Windows\System32\drivers\x.sys becomes C:\Windows\SysWOW64\drivers\x.sys, and the
        // rest of the path keeps its own case.
        if (path.size() > n && path[n] != '\\') continue; // "System32x" is another folder
        return pair.To + std::string(path.substr(n));
    }
    return {};
}

} // namespace tq
