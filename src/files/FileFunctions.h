#pragma once
// Layer files: text, path and file services, the file caches. Uses platform and registry.
//
// File and folder helpers over the platform layer. Paths are Windows form. Every function
// swallows platform errors and reports only through its result; none throws.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Writes an empty file at path, replacing an existing one. A path that fails IsUsablePath
// is reported through the internal-error notifier ("Internal error cf-1 "path"") and
// still tried.
bool CreateEmptyFile(std::string_view path);
// Deletes the file when the path is usable and a file exists there; true when deleted.
bool SafeDeleteFile(std::string_view path);
// When something exists at path with any of the attribute bits set, flips those bits
// (used with the read-only bit, which it clears).
void ClearFileAttribute(std::string_view path, uint32_t bits);
// Creates every missing folder along path; only on fixed drives, only for clean paths.
void ForceFolders(std::string_view folder);
// Deletes the folder with everything below it, as far as possible, silently. Symbolic
// links and junctions met inside are removed themselves, never followed.
void DeleteFolderTree(std::string_view folder);

// Files (not folders) of folder, with recursive of every folder below too (links to
// folders are not entered). fullPaths: folder + "\" + name, else the bare name.
std::vector<std::string> FindFiles(std::string_view folder, bool recursive, bool fullPaths);
// Subfolders of folder, each one's own subfolders following it when recursive (links are
// listed, not entered). fullPaths: folder + "\" + name + "\", else the bare name. An entry
// equal ignoring case to one already listed is left out.
std::vector<std::string> ListSubfolders(std::string_view folder, bool recursive, bool fullPaths,
                                        const std::atomic<bool>* stop = nullptr);
// Bare names of the immediate subfolders.
std::vector<std::string> ListFolderNames(std::string_view folder);

// The file's bytes (NULs included): all of them, or the first maxBytes when maxBytes is not
// negative. Empty when the file is missing or unreadable.
std::string ReadFileText(std::string_view path, int64_t maxBytes = -1);
// Size of the first directory entry matching path (wildcards allowed); -1 when none.
int64_t FileSizeOf(std::string_view path);
// Full path of the program associated with the extension (with or without its dot), from
// the shell's association query; empty when none.
std::string FindProgramForExtension(std::string_view extension);

} // namespace tq
