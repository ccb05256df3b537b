#include "backup/BackupCatalog.h"

#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/IniFile.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {

namespace {

constexpr std::string_view kIndexName = "Index.dat";
constexpr std::string_view kEntriesName = "Entries.reg";

std::string WithBackslash(std::string_view folder) {
    std::string text(folder);
    EnsureTrailing(text, '\\');
    return text;
}

// The folder's Entries.reg in double quotes; false when there is none or the path holds a
// double quote, which would end the argument early.
bool QuotedEntriesFile(std::string_view folder, std::string& quoted) {
    std::string entries = WithBackslash(folder) + std::string(kEntriesName);
    if (entries.find('"') != std::string::npos || !SafeFileExists(entries)) return false;
    quoted = "\"" + entries + "\"";
    return true;
}

} // namespace

TBackupCatalog::TBackupCatalog(std::string backupsDir) : backupsDir_(WithBackslash(backupsDir)) {}

std::vector<TBackupInfo> TBackupCatalog::List() const {
    std::vector<TBackupInfo> backups;
    for (const std::string& folder : ListSubfolders(backupsDir_, false, true)) {
        std::string index = WithBackslash(folder) + std::string(kIndexName);
        if (!SafeFileExists(index)) continue;
        TBackupInfo info;
        info.Description = ReadIniString(index, "Header", "Text");
        info.DateText = ReadIniString(index, "Header", "DateTime");
        info.Folder = WithBackslash(folder);
        backups.push_back(std::move(info));
    }
    return backups;
}

std::string TBackupCatalog::RegistryEditorPath() {
    return WithBackslash(platform::WindowsFolder()) + "regedit.exe";
}

std::string TBackupCatalog::TextEditorPath() {
    return WithBackslash(platform::WindowsFolder()) + "notepad.exe";
}

bool TBackupCatalog::RestoreArguments(std::string_view folder, std::string& arguments) {
    std::string quoted;
    if (!QuotedEntriesFile(folder, quoted)) return false;
    arguments = "-s " + quoted;
    return true;
}

bool TBackupCatalog::StartRestore(std::string_view folder) const {
    std::string arguments;
    return RestoreArguments(folder, arguments) &&
           platform::RunProgram(RegistryEditorPath(), arguments);
}

int TBackupCatalog::RestoreAndWait(std::string_view folder) const {
    std::string arguments;
    if (!RestoreArguments(folder, arguments)) return -1;
    return platform::RunProgramAndWait(RegistryEditorPath(), arguments);
}

bool TBackupCatalog::StartView(std::string_view folder) const {
    std::string quoted;
    return QuotedEntriesFile(folder, quoted) && platform::RunProgram(TextEditorPath(), quoted);
}

bool TBackupCatalog::IsBackupFolder(std::string_view folder) const {
    std::string path = WithBackslash(folder);
    std::string name = StripTrailingBackslash(path.substr(ParentFolder(path).size()));
    return TextEquals(ParentFolder(path), backupsDir_) && !name.empty() && name != "." &&
           name != "..";
}

bool TBackupCatalog::Remove(std::string_view folder) const {
    if (!IsBackupFolder(folder)) return false;
    const std::string path = StripTrailingBackslash(WithBackslash(folder));
    DeleteFolderTree(path);
    return platform::FileAttributesOf(path) == platform::kInvalidAttributes;
}

} // namespace tq
