/*
 * Lists, reads, restores, views and removes the backup folders directly below one backups folder.
 * List walks the subfolders and turns each accepted one into a TBackupInfo through ReadInfo, which
 * reads only Index.dat's [Header] section. RestoreRefusal turns the Offline, Damaged and
 * Incomplete flags that ReadInfo sets into a refusal unless the matching permission is given.
 * ImportAndWait and StartView quote the file through ImportArguments or ViewArguments and start
 * the registry editor or the text editor from the Windows folder. Remove deletes a folder only
 * after IsBackupFolder has matched its parent against the stored backups folder.
 */
#include "backup/BackupCatalog.h"

#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/IniFile.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "backup/BackupTool.h"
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

// The file in double quotes; false when there is none or the path holds a double quote,
// which would end the argument early.
bool QuotedFile(std::string_view file, std::string& quoted) {
    // The quote test comes first: a path such as C:\a"b would close the quoted argument early, and
    // the rest of the path would be read as further arguments.
    if (file.find('"') != std::string_view::npos || !SafeFileExists(file)) return false;
    quoted = "\"" + std::string(file) + "\"";
    return true;
}

std::string FolderName(const std::string& folder) {
    const std::string path = StripTrailingBackslash(folder);
    return path.substr(path.find_last_of('\\') + 1);
}

// Six upper-case hexadecimal digits, as TBackupTool names its folders.
bool IsBackupFolderName(std::string_view name) {
    // Exactly six characters, each 0-9 or A-F. Lower-case letters fail, so 0a1b2c is not taken for
    // a backup name.
    if (name.size() != 6) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

} // namespace

TBackupCatalog::TBackupCatalog(std::string backupsDir) : backupsDir_(WithBackslash(backupsDir)) {}

TBackupInfo TBackupCatalog::ReadInfo(std::string_view folder) {
    TBackupInfo info;
    info.Folder = WithBackslash(folder);
    const std::string index = info.Folder + std::string(kIndexName);
    // One read of the file for every key.
    std::string bytes;
    bool read = false;
    // A read that fails or throws leaves the INI to be parsed from empty text. Every key then
    // reads as empty, and the backup comes out Damaged below.
    try {
        read = platform::ReadWholeFile(index, bytes);
    } catch (...) {
        read = false;
    }
    const TIniFile ini(read ? bytes : std::string());
    // Both texts are cut to kIniTextLimit characters before anything shows them.
    info.Description = CutToCharacters(ini.ReadString("Header", "Text"), kIniTextLimit);
    info.DateText = CutToCharacters(ini.ReadString("Header", "DateTime"), kIniTextLimit);
    // Anything but a copy of the live registry (or an older backup, which names no source)
    // is not restored into the live registry unasked: .reg files, hive files of a volume.
    const std::string source = ini.ReadString("Header", kIndexSourceKey);
    // No Source key, as in older backups, counts as live. Only a present value that TextEquals
    // does not match to kIndexSourceLive makes the backup Offline.
    info.Offline = !source.empty() && !TextEquals(source, kIndexSourceLive);
    // Only a value that TextEquals matches to "True" sets Incomplete; a missing key or any other
    // value leaves it false.
    info.Incomplete = TextEquals(ini.ReadString("Header", kIndexIncompleteKey), "True");
    // Every header this program (or the one before it) wrote has a description or a date.
    info.Damaged =
        info.Description.empty() && info.DateText.empty() && ini.ReadString("Header", "ID").empty();
    // Damaged means Text, DateTime and ID are all empty. A zero-byte Index.dat is damaged, but one
    // holding only [Header] and an ID line is not.
    if (info.Damaged)
        info.Description = "Damaged backup " + FolderName(info.Folder) + " (no usable Index.dat)";
    return info;
}

std::vector<TBackupInfo> TBackupCatalog::List() const {
    std::vector<TBackupInfo> backups;
    // The result keeps the order ListSubfolders gives; nothing is sorted here.
    for (const std::string& folder : ListSubfolders(backupsDir_, false, true)) {
        const std::string path = WithBackslash(folder);
        // A folder of this program's naming is a backup even when its Index.dat is gone.
        if (!SafeFileExists(path + std::string(kIndexName)) &&
            !IsBackupFolderName(FolderName(path)))
            continue;
        backups.push_back(ReadInfo(folder));
    }
    return backups;
}

// The checks run in a fixed order and only the first reason found is returned. Offline comes
// first, then Damaged, then Incomplete. Damaged and Incomplete are both lifted by
// permission.Incomplete.
std::string TBackupCatalog::RestoreRefusal(const TBackupInfo& backup,
                                           const TRestorePermission& permission) {
    if (backup.Offline && !permission.Offline)
        return "it was made from a registry loaded from .reg files, not from this registry; "
               "importing it would write that copy's keys into the live registry (ask for it "
               "explicitly to restore it anyway)";
    if (backup.Damaged && !permission.Incomplete)
        return "its Index.dat is missing or damaged, so it cannot be told what the backup holds "
               "or where it was made (ask for it explicitly to restore it anyway)";
    if (backup.Incomplete && !permission.Incomplete)
        return "it is incomplete: a write failed while it was made and its file may end in a "
               "cut-off entry, which would import wrong data (ask for it explicitly to restore "
               "it anyway)";
    return {};
}

std::string TBackupCatalog::RegistryEditorPath() {
    return WithBackslash(platform::WindowsFolder()) + "regedit.exe";
}

std::string TBackupCatalog::TextEditorPath() {
    return WithBackslash(platform::WindowsFolder()) + "notepad.exe";
}

bool TBackupCatalog::ImportArguments(std::string_view regFile, std::string& arguments) {
    std::string quoted;
    if (!QuotedFile(regFile, quoted)) return false;
    // -s asks the registry editor to import without its confirmation prompt; the quoted file
    // follows as the one further argument.
    arguments = "-s " + quoted;
    return true;
}

bool TBackupCatalog::ViewArguments(std::string_view folder, std::string& arguments) {
    // The arguments are the quoted path alone, with no switches. The result is false when
    // Entries.reg is missing.
    return QuotedFile(WithBackslash(folder) + std::string(kEntriesName), arguments);
}

int TBackupCatalog::ImportAndWait(std::string_view regFile, std::string& error,
                                  std::uintptr_t ownerWindow) const {
    std::string arguments;
    // Both a file that cannot be quoted and an editor that did not start give -1. A caller
    // therefore treats every negative code as "did not run" and reads error.
    if (!ImportArguments(regFile, arguments)) {
        error = "the file " + std::string(regFile) + " cannot be handed to the registry editor";
        return -1;
    }
    std::string why;
    const int code =
        platform::RunElevatableAndWait(RegistryEditorPath(), arguments, why, ownerWindow);
    // A positive exit code leaves error untouched; the caller turns that code into its own
    // message.
    if (code < 0) error = "the registry editor did not run: " + why;
    return code;
}

bool TBackupCatalog::StartView(std::string_view folder) const {
    std::string quoted;
    // The editor is started only when the file exists and can be quoted. RunProgram's result is
    // the answer, so a failed start also gives false.
    return ViewArguments(folder, quoted) && platform::RunProgram(TextEditorPath(), quoted);
}

bool TBackupCatalog::IsBackupFolder(std::string_view folder) const {
    std::string path = WithBackslash(folder);
    // The name is the part after ParentFolder's text, without its trailing backslash. It is
    // accepted only when that parent equals backupsDir_ by TextEquals and the name is neither
    // empty nor . or ..
    std::string name = StripTrailingBackslash(path.substr(ParentFolder(path).size()));
    return TextEquals(ParentFolder(path), backupsDir_) && !name.empty() && name != "." &&
           name != "..";
}

bool TBackupCatalog::Remove(std::string_view folder) const {
    if (!IsBackupFolder(folder)) return false;
    // Adding and then stripping the backslash gives one form without a trailing backslash,
    // whatever form the caller passed.
    const std::string path = StripTrailingBackslash(WithBackslash(folder));
    DeleteFolderTree(path);
    // Success is judged by the folder being gone afterwards, not by DeleteFolderTree, so a partial
    // delete returns false.
    return platform::FileAttributesOf(path) == platform::kInvalidAttributes;
}

} // namespace tq
