#pragma once
// The Windows folder and the current user's shell folders.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The Windows folder with a trailing backslash ("C:\Windows\").
std::string GetWindowsFolder();
// The folder stored under entryName ("Desktop", "Personal") in the current user's
// "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" key, with a
// trailing backslash; empty when the key or the entry is missing.
std::string GetShellFolder(std::string_view entryName);
// Every folder below the Desktop, the Windows folder and the Personal folder (recursive,
// full paths), in that order: where a moved file is looked for. A set stop flag ends the
// walk at its next folder (the list is then incomplete).
std::vector<std::string> ListUserFolderTree(const std::atomic<bool>* stop = nullptr);

} // namespace tq
