/*
 * Writes one backup folder and changes the registry only where the backup covers it. BeginBackup
 * picks a free six-hex-digit folder and creates Entries.reg through writer_ plus empty companion
 * files; it writes the .reg head ending in kBlockTrailersLine, and then Index.dat. BackupValue and
 * BackupKey need that begun state and append one block per value or per key, recording each in
 * saved_. RemoveValue, RemoveKeyTree and RepairValue act only on what saved_ holds, and only while
 * the registry still matches it byte for byte; EndBackup, also run by the destructor, closes the
 * writer and deletes files left empty.
 */
#include "backup/BackupTool.h"

#include "backup/BackupBlocks.h"
#include "backup/RepairedData.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "registry/RegText.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/IniFile.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "registry/RegFile.h"
#include "registry/RegFileText.h"
#include "registry/RegStringData.h"
#include "registry/RegistryPaths.h"
#include "scan/ScanDates.h"

namespace tq {

namespace {

constexpr std::string_view kEntriesName = "Entries.reg";
constexpr std::string_view kIndexName = "Index.dat";
// These are created empty when the backup begins. EndBackup deletes each one that is still empty.
constexpr std::string_view kCompanionNames[] = {"Files.dat", "Strings.dat", "Cookies.dat"};
// Random draws before the folder names are tried one after the other, so that a backups
// folder holding nearly every name still ends in a bounded number of steps.
constexpr int kRandomFolderDraws = 100;

// A number from 0 to 9999, from a generator seeded afresh for every draw.
std::uint32_t DrawNumber() {
    // The call counter goes into every seed, so two draws in the same clock tick still get
    // different seeds even if random_device repeats.
    static std::uint32_t calls = 0;
    std::random_device device;
    const double now = platform::Now();
    std::uint64_t nowBits = 0;
    static_assert(sizeof nowBits == sizeof now);
    // The double's bit pattern is copied whole, and both 32-bit halves go into the seed; casting
    // the value would lose its fraction.
    std::memcpy(&nowBits, &now, sizeof now);
    std::seed_seq seed{device(), platform::TickCount(), static_cast<std::uint32_t>(nowBits),
                       static_cast<std::uint32_t>(nowBits >> 32), ++calls};
    std::mt19937 generator(seed);
    // The draws give numbers 0 to 9999, which FolderNameOf turns into names 000000 to 00270F.
    return std::uniform_int_distribution<std::uint32_t>(0, 9999)(generator);
}

// The date-time number as text, up to 15 significant digits.
std::string DateTimeNumberText(double dateTime) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", dateTime);
    return buffer;
}

// The short date and long time; the time is left out at exactly midnight.
std::string DateTimeText(double dateTime) {
    std::string time = FormatDateTimeText(dateTime, "hh:nn:ss");
    std::string date = FormatDateTimeText(dateTime, "dd.mm.yyyy");
    // The check is on the formatted text, so only a time that formats as 00:00:00 is dropped.
    return time == "00:00:00" ? date : date + " " + time;
}

// User text put into one line of a file: a line break would end the comment or the INI
// value early and turn the rest into content.
std::string OneLine(std::string_view text) {
    std::string out(text);
    // Every byte below 32 becomes a space, CR, LF and tab alike. Bytes from 128 up, such as UTF-8
    // sequences, pass unchanged.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return out;
}

// What a REGEDIT4 file brings back exactly: its strings are 8-bit text, so only a plain
// REG_SZ of ASCII characters; every other type is bytes as in the 5.00 form.
bool Regedit4Carries(std::uint32_t type, const RegBytes& data) {
    // Non-string types always pass. Of the string types, only a REG_SZ that IsPlainRegString
    // accepts and whose UTF-16 units are all below 0x80 passes. Example: "Café" fails on é (0xE9),
    // and a REG_EXPAND_SZ fails whatever its text.
    if (!IsStringType(type)) return true;
    if (type != kRegSz || !IsPlainRegString(data)) return false;
    for (char16_t unit : RegStringUnits(data))
        if (unit >= 0x80) return false;
    return true;
}

} // namespace

// Windows versions below 5 get REGEDIT4 files. The choice is fixed for the tool's life and decides
// the head, the mode passed to writer_.Create, and the checks in WriteValue and WriteKey.
TBackupTool::TBackupTool(std::shared_ptr<RegistryStore> store)
    : store_(std::move(store)), useRegedit4_(platform::OsMajorVersion() < 5) {}

TBackupTool::~TBackupTool() {
    // A tool dropped mid-backup still closes its writer and deletes the files left empty.
    EndBackup();
}

std::string TBackupTool::FolderNameOf(std::uint32_t number) {
    char buffer[16];
    // Zero-padded to six upper-case hex digits, the form the catalog's IsBackupFolderName accepts.
    // Example: 255 gives 0000FF.
    std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(number));
    return buffer;
}

// Index.dat too: a backup without it is not listed, so it could never be restored.
bool TBackupTool::IsBegun() const {
    return !backupFolder_.empty() && !entriesFile_.empty() && !indexFile_.empty();
}

bool TBackupTool::Fail(std::string reason) {
    // Returns false so that callers can end with return Fail(...); the text stays in failureText_.
    failureText_ = std::move(reason);
    return false;
}

bool TBackupTool::NameOfTexts(std::string_view RootName, std::string_view KeyPath,
                              std::string_view ValueName, TExactName& name) {
    // The root is trimmed and rewritten in RootKeyToText's spelling, and the path is normalized.
    // The value name is compared trimmed but kept as given: names that differ in spaces are
    // different values.
    const std::string root = Trim(RootName);
    if (!IsRootKeyText(root)) return false;
    name.Root = RootKeyToText(RootKeyFromText(root));
    name.Path = std::string(TBackupSnapshot::NormalizeKeyPath(KeyPath));
    name.Value = Trim(ValueName) == DefaultValueName ? std::string() : std::string(ValueName);
    return true;
}

bool TBackupTool::OpenExisting(TFastRegistry& reg, std::string_view root, std::string_view keyPath,
                               bool readOnly) {
    reg.SetRootKey(RootKeyFromText(root));
    // Absolute form, taken as it stands: nothing trimmed, and a first component that happens
    // to be a root key name does not switch the root.
    std::string path = "\\" + std::string(keyPath);
    return readOnly ? reg.OpenKeyReadOnly(path) : reg.OpenKey(path, false);
}

// ---- the backup folder and its files ------------------------------------------------------

bool TBackupTool::BeginBackup(std::string_view BackupsRoot, std::string_view Description,
                              std::string_view UsedBy, std::string_view ProgramVersion,
                              int TypeCode) {
    // Cleared so that a message from an earlier attempt does not remain after a successful begin.
    errorText_.clear();
    if (!SafeDirectoryExists(BackupsRoot)) {
        errorText_ = "The backups folder \"" + std::string(BackupsRoot) + "\" does not exist.";
        return false;
    }
    // CreateBackupFolder sets errorText_ itself when it fails.
    if (!CreateBackupFolder(std::string(BackupsRoot))) return false;

    std::string entries = backupFolder_ + std::string(kEntriesName);
    // Success needs both Create's result and the file existing afterwards.
    if (!writer_.Create(entries, !useRegedit4_) || !SafeFileExists(entries)) {
        errorText_ = "Cannot create \"" + entries + "\".";
        return false;
    }
    // IsBegun also needs indexFile_, which WriteIndexFile sets only after Index.dat is written.
    entriesFile_ = entries;
    // The companion files' creation is not checked.
    for (std::string_view name : kCompanionNames)
        CreateEmptyFile(backupFolder_ + std::string(name));

    // This time stamps the head. WriteIndexFile reads the clock again, so its time can differ by
    // the time the writes in between take.
    const double now = platform::Now();
    std::string head;
    if (useRegedit4_) {
        head = std::string(regtext::kHead4) + "\r\n\r\n";
    } else {
        // The lines keep their "; Name: value" shape: readers of older backups expect it.
        head = std::string(regtext::kHead5) + "\r\n\r\n";
        head += "; File created by " + OneLine(UsedBy) + "\r\n";
        head += "; Component version: 1.4\r\n";
        head += "; Component used by: " + OneLine(UsedBy) + "\r\n";
        head += "; Program version: " + OneLine(Trim(ProgramVersion)) + "\r\n";
        head += "; File Description: " + OneLine(Trim(Description)) + "\r\n";
        head += "; Date: " + FormatDateTimeText(now, "dd.mm.yyyy") + "\r\n";
        head += "; Time: " + FormatDateTimeText(now, "hh:nn:ss") + "\r\n";
    }
    // Written with the head, in its one write: a file that has it has trailers throughout.
    head += std::string(kBlockTrailersLine) + "\r\n\r\n\r\n";
    // If this write fails, the folder and Entries.reg stay, but IsBegun remains false because
    // indexFile_ is still unset.
    if (!writer_.Append(head)) {
        errorText_ = "Cannot write \"" + entriesFile_ + "\".";
        return false;
    }

    // Index.dat comes last, after the head is written. The existence check catches a write that
    // reported success without leaving the file.
    if (!WriteIndexFile(ProgramVersion, Description, TypeCode) || !SafeFileExists(indexFile_)) {
        errorText_ = "Cannot write \"" + backupFolder_ + std::string(kIndexName) + "\".";
        return false;
    }
    return true;
}

bool TBackupTool::CreateBackupFolder(std::string root) {
    EnsureTrailing(root, '\\');
    // 0 = created, 1 = the name is taken, 2 = the folder cannot be created at all.
    auto tryNumber = [&](std::uint32_t number) {
        std::string folder = root + FolderNameOf(number);
        // A name already used by any file or folder counts as taken, not only one used by a
        // backup.
        if (platform::FileAttributesOf(folder) != platform::kInvalidAttributes) return 1;
        if (platform::MakeDirectory(folder)) {
            backupFolder_ = folder + "\\";
            return 0;
        }
        // If MakeDirectory fails but the name now exists, it was taken in the meantime and the
        // search goes on. Otherwise new folders cannot be made here at all, and the search stops
        // with 2.
        return platform::FileAttributesOf(folder) != platform::kInvalidAttributes ? 1 : 2;
    };
    std::uint32_t number = 0;
    int outcome = 1;
    // Up to kRandomFolderDraws random names are tried, stopping at the first created folder (0) or
    // hard failure (2).
    for (int draw = 0; draw < kRandomFolderDraws && outcome == 1; ++draw) {
        number = DrawNumber();
        outcome = tryNumber(number);
    }
    const std::uint32_t start = number;
    // Then each other number is tried once, from start + 1 upwards, wrapping modulo
    // kFolderNameCount and ending at start - 1. Numbers already drawn are checked again.
    for (std::uint32_t step = 1; step < kFolderNameCount && outcome == 1; ++step) {
        number = (start + step) % kFolderNameCount;
        outcome = tryNumber(number);
    }
    // Only when every name was found taken.
    if (outcome == 1) {
        errorText_ = "The backups folder \"" + root + "\" holds " +
                     std::to_string(kFolderNameCount) +
                     " backups, no more can be made. Remove old backups first.";
        return false;
    }
    if (outcome == 2) {
        errorText_ = "Cannot create the backup folder \"" + root + FolderNameOf(number) + "\".";
        return false;
    }
    // A last check that the folder chosen exists as a directory; on failure backupFolder_ is
    // cleared again, so IsBegun stays false.
    if (!SafeDirectoryExists(backupFolder_)) {
        errorText_ = "Cannot create the backup folder \"" + backupFolder_ + "\".";
        backupFolder_.clear();
        return false;
    }
    return true;
}

// One text joins the date number, the tick count, the format flag, the three paths as they stand,
// "0" and a fresh draw; its SHA-1 through Sha1OfText is the ID. WriteIndexFile calls this before
// it sets indexFile_.
std::string TBackupTool::MakeBackupId(double now) const {
    std::string text = DateTimeNumberText(now);
    text += std::to_string(platform::TickCount());
    text += BoolToText(useRegedit4_);
    text += backupFolder_;
    text += indexFile_;
    text += entriesFile_;
    text += "0";
    text += std::to_string(DrawNumber());
    return Sha1OfText(text);
}

bool TBackupTool::WriteIndexFile(std::string_view programVersion, std::string_view description,
                                 int typeCode) {
    const double now = platform::Now();
    std::string text = "[Header]\r\n";
    text += "ProgVersion=" + OneLine(programVersion) + "\r\n";
    text += "SyntaxVersion=1.4\r\n";
    text += "DateTime=" + DateTimeText(now) + "\r\n";
    text += "DateTimeEx=" + DateTimeNumberText(now) + "\r\n";
    text += "Text=" + OneLine(description) + "\r\n";
    text += "TypeCode=" + std::to_string(typeCode) + "\r\n";
    text += "ID=" + MakeBackupId(now) + "\r\n";
    // ReadInfo in the catalog reads this key: anything other than kIndexSourceLive marks the
    // backup Offline.
    text += std::string(kIndexSourceKey) + "=" +
            std::string(offline_ ? kIndexSourceOffline : kIndexSourceLive) + "\r\n";
    // Whose HKEY_CURRENT_USER the backup holds: a restore from outside this Windows (its
    // hive files, from Linux) writes those items into that profile.
    if (!offline_) {
        // Written only for a live backup, and only when a SID was obtained.
        const std::string sid = platform::CurrentUserSid();
        if (!sid.empty()) text += "User=" + OneLine(sid) + "\r\n";
    }
    std::string path = backupFolder_ + std::string(kIndexName);
    // indexFile_ is set only after a successful write, so a failed write leaves IsBegun false.
    if (!platform::WriteWholeFile(path, text)) return false;
    indexFile_ = path;
    return true;
}

void TBackupTool::EndBackup() {
    // The writer is closed before the files are inspected.
    writer_.Close();
    // Nothing to tidy when no folder was made.
    if (backupFolder_.empty()) return;
    auto dropIfEmpty = [this](std::string_view name) {
        std::string path = backupFolder_ + std::string(name);
        if (SafeFileExists(path) && FileSizeOf(path) == 0) SafeDeleteFile(path);
    };
    dropIfEmpty("Strings.dat");
    dropIfEmpty(kEntriesName);
    std::string entries = backupFolder_ + std::string(kEntriesName);
    if (SafeFileExists(entries)) {
        std::string text = DecodeRegFileText(ReadFileText(entries));
        // Only the head: nothing was backed up.
        if (text.find_first_of("[\"\\") == std::string::npos) SafeDeleteFile(entries);
    }
    dropIfEmpty("Cookies.dat");
    dropIfEmpty("Files.dat");
}

// ---- writing registry data ---------------------------------------------------------------

bool TBackupTool::Append(std::string_view header, std::string_view lines, std::string_view item) {
    // AppendBlock writes the block and its trailer.
    if (writer_.AppendBlock(header, lines, item)) return true;
    // Incomplete=True in Index.dat becomes TBackupInfo::Incomplete in ReadInfo, and RestoreRefusal
    // then refuses a restore without the Incomplete permission.
    if (writer_.Damaged()) {
        // The cut-off block could not be removed: say so where the backup manager looks.
        WriteIniString(indexFile_, "Header", kIndexIncompleteKey, "True");
        return Fail("the backup file could not be written, and its cut-off end could not be "
                    "removed: the backup is marked incomplete");
    }
    return Fail("the backup file could not be written (is the disk full?)");
}

bool TBackupTool::BackupValue(std::string_view RootName, std::string_view KeyPath,
                              std::string_view ValueName) {
    TExactName name;
    if (!NameOfTexts(RootName, KeyPath, ValueName, name)) return Fail("not a root key name");
    return BackupValue(name);
}

bool TBackupTool::BackupValue(const TExactName& value) {
    // The string overload reaches this point through NameOfTexts.
    if (!IsBegun()) return Fail("the backup was not begun");
    if (!IsRootKeyText(value.Root)) return Fail("not a root key name");
    return WriteValue(value);
}

bool TBackupTool::WriteValue(const TExactName& value) {
    // A value directly under a root is refused; every value is backed up below some key.
    if (value.Path.empty()) return Fail("no key below the root");
    if (!IsRegLineText(value.Path)) return Fail("the key's name cannot be written to a .reg file");
    TFastRegistry reg(store_);
    if (!OpenExisting(reg, value.Root, value.Path, true)) return Fail("the key cannot be opened");
    std::uint32_t type = 0;
    RegBytes data;
    if (!reg.GetValueExact(value.Value, type, data)) return Fail("the value cannot be read");
    // These refusals come before anything is written, so the file never holds a block that would
    // not bring back the exact value.
    if (useRegedit4_ && !Regedit4Carries(type, data))
        return Fail("a REGEDIT4 file cannot hold this value exactly");
    if (!RegeditRestores(type, data))
        return Fail("the registry editor cannot restore this value (string data of odd "
                    "length)");
    std::string lines;
    if (!FormatRegValueLines(value.Value, type, data, lines))
        return Fail("the value's name cannot be written to a .reg file");
    const std::string header = RegSectionHeader(value.Root, value.Path);
    // The trailer's item is the header line, a blank, and @ for the default value or the escaped
    // name in quotes, as the value line writes it.
    const std::string item =
        header + " " + (value.Value.empty() ? "@" : "\"" + EscapeRegText(value.Value) + "\"");
    if (!Append(header, lines, item)) return false;
    // Recorded only after Append succeeded, so saved_ holds only what is in the file.
    saved_.RecordValue(value.Root, value.Path, value.Value, type, data);
    return true;
}

bool TBackupTool::BackupKey(std::string_view RootName, std::string_view KeyPath) {
    TExactName name;
    if (!NameOfTexts(RootName, KeyPath, {}, name)) return Fail("not a root key name");
    return BackupKey(name);
}

bool TBackupTool::BackupKey(const TExactName& key) {
    if (!IsBegun()) return Fail("the backup was not begun");
    if (!IsRootKeyText(key.Root)) return Fail("not a root key name");
    // A whole root is never backed up as one key.
    if (key.Path.empty()) return Fail("no key below the root");
    return WriteKeyTree(key.Root, key.Path);
}

// Depth first: every subkey's tree is written before the key itself, so a key's block follows all
// of its descendants' blocks. The first failure stops the walk; blocks already written stay, and
// so do their records.
bool TBackupTool::WriteKeyTree(const std::string& root, const std::string& keyPath) {
    std::vector<std::string> subKeys;
    {
        // reg ends before the recursion, so no TFastRegistry of this level lives through it.
        TFastRegistry reg(store_);
        if (!OpenExisting(reg, root, keyPath, true))
            return Fail("the key " + keyPath + " cannot be opened");
        reg.GetKeyNames(subKeys);
    }
    for (const std::string& subKey : subKeys)
        if (!WriteKeyTree(root, keyPath + "\\" + subKey)) return false;
    return WriteKey(root, keyPath);
}

bool TBackupTool::WriteKey(const std::string& root, const std::string& keyPath) {
    // One value that fails any check aborts the whole key; no block of it is written or recorded.
    if (!IsRegLineText(keyPath)) return Fail("a key's name cannot be written to a .reg file");
    TFastRegistry reg(store_);
    if (!OpenExisting(reg, root, keyPath, true))
        return Fail("the key " + keyPath + " cannot be opened");
    std::vector<std::string> names;
    reg.GetValueNames(names);
    std::map<std::string, TSavedValue, LessIgnoreAsciiCase> values;
    std::string lines;
    // Lines gather in the order GetValueNames gives.
    for (const std::string& name : names) {
        TSavedValue value;
        if (!reg.GetValueExact(name, value.Type, value.Data))
            return Fail("a value of " + keyPath + " cannot be read");
        if (useRegedit4_ && !Regedit4Carries(value.Type, value.Data))
            return Fail("a REGEDIT4 file cannot hold a value of " + keyPath + " exactly");
        if (!RegeditRestores(value.Type, value.Data))
            return Fail("the registry editor cannot restore a value of " + keyPath +
                        " (string data of odd length)");
        std::string valueLines;
        if (!FormatRegValueLines(name, value.Type, value.Data, valueLines))
            return Fail("a value name of " + keyPath + " cannot be written to a .reg file");
        lines += valueLines;
        values[name] = std::move(value);
    }
    // A key without values still gets its header (ending in a backslash, as the whole-key
    // backup always wrote it), so that a restore recreates it.
    const std::string header = RegSectionHeader(root, keyPath + "\\");
    // For a key, the trailer's item is the header line alone.
    if (!Append(header, lines, header)) return false;
    // RemoveTree later deletes only values that match these exactly.
    saved_.RecordWholeKey(root, keyPath, std::move(values));
    return true;
}

// ---- changing the registry ---------------------------------------------------------------

bool TBackupTool::OpenUnchangedValue(TFastRegistry& reg, const TExactName& value,
                                     std::uint32_t& type) {
    // Three conditions must hold: the value is in saved_, the key opens for writing, and the live
    // type and bytes equal the saved ones.
    if (!IsRootKeyText(value.Root) || value.Path.empty()) return Fail("no key named");
    const TSavedValue* saved = saved_.FindValue(value.Root, value.Path, value.Value);
    if (!saved) return Fail("the value is not in the backup");
    if (!OpenExisting(reg, value.Root, value.Path, false))
        return Fail("the key cannot be opened for writing");
    RegBytes data;
    if (!reg.GetValueExact(value.Value, type, data)) return Fail("the value is gone");
    if (!saved->Matches(type, data)) return Fail("the value changed since its backup");
    return true;
}

bool TBackupTool::RemoveValue(std::string_view RootName, std::string_view KeyPath,
                              std::string_view ValueName) {
    TExactName name;
    if (!NameOfTexts(RootName, KeyPath, ValueName, name)) return Fail("not a root key name");
    return RemoveValue(name);
}

bool TBackupTool::RemoveValue(const TExactName& value) {
    TFastRegistry reg(store_);
    std::uint32_t type = 0;
    if (!OpenUnchangedValue(reg, value, type)) return false;
    // DeleteValue's result is not used; success is judged by the value no longer reading back.
    reg.DeleteValue(value.Value);
    RegBytes data;
    if (reg.GetValueExact(value.Value, type, data)) return Fail("the value could not be deleted");
    return true;
}

bool TBackupTool::RemoveKeyTree(std::string_view RootName, std::string_view KeyPath) {
    TExactName name;
    if (!NameOfTexts(RootName, KeyPath, {}, name)) return Fail("not a root key name");
    return RemoveKeyTree(name);
}

bool TBackupTool::RemoveKeyTree(const TExactName& key) {
    if (!IsRootKeyText(key.Root) || key.Path.empty()) return Fail("no key named");
    const TSavedKey* saved = saved_.FindKey(key.Root, key.Path);
    // Only a key recorded whole by BackupKey may be removed; a key known only from single values
    // is refused.
    if (!saved || !saved->WholeKey) return Fail("the key is not in the backup");
    {
        TFastRegistry reg(store_);
        // A key that no longer exists is reported as gone before anything is deleted.
        if (!OpenExisting(reg, key.Root, key.Path, true)) return Fail("the key is gone");
    }
    if (RemoveTree(key.Root, key.Path)) return true;
    return Fail("part of the key stays: it holds what the backup does not (changed or added "
                "since), or could not be deleted");
}

// Deletes what the backup holds of root\keyPath and below; true when the key is gone.
bool TBackupTool::RemoveTree(const std::string& root, const std::string& keyPath) {
    // A key that cannot be opened counts as removed; one that exists but is not recorded whole
    // stays.
    const TSavedKey* saved = saved_.FindKey(root, keyPath);
    std::vector<std::string> subKeys;
    {
        TFastRegistry reg(store_);
        if (!OpenExisting(reg, root, keyPath, false)) return true;
        if (!saved || !saved->WholeKey) return false;
        std::vector<std::string> names;
        reg.GetValueNames(names);
        for (const std::string& name : names) {
            auto it = saved->Values.find(name);
            std::uint32_t type = 0;
            RegBytes data;
            // A value is deleted only when saved and unchanged. Example: saved x still matches and
            // y was added later, so x goes, y stays, and the key stays too.
            if (it != saved->Values.end() && reg.GetValueExact(name, type, data) &&
                it->second.Matches(type, data))
                reg.DeleteValue(name);
        }
        reg.GetKeyNames(subKeys);
    }
    // The children's results are ignored. A child that stays makes NumSubKeys non-zero below, and
    // that keeps this key.
    for (const std::string& subKey : subKeys)
        RemoveTree(root, keyPath + "\\" + subKey);
    TFastRegistry reg(store_);
    reg.SetRootKey(RootKeyFromText(root));
    const std::string absolute = "\\" + keyPath;
    {
        TFastRegistry check(store_);
        // The key vanished meanwhile: counts as removed.
        if (!OpenExisting(check, root, keyPath, true)) return true;
        TRegKeyInfo info;
        // Whatever is left was not in the backup (or changed since): the key stays.
        if (!check.GetKeyInfo(info) || info.NumSubKeys != 0 || info.NumValues != 0) return false;
    }
    // The key is deleted only when it is empty; success is judged by it no longer existing.
    reg.DeleteKey(absolute);
    return !reg.KeyExists(absolute);
}

bool TBackupTool::RepairValue(std::string_view RootName, std::string_view KeyPath,
                              std::string_view NewData, std::string_view ValueName) {
    TExactName name;
    if (!NameOfTexts(RootName, KeyPath, ValueName, name)) return Fail("not a root key name");
    return RepairValue(name, NewData);
}

bool TBackupTool::RepairValue(const TExactName& value, std::string_view NewData) {
    TFastRegistry reg(store_);
    std::uint32_t type = 0;
    if (!OpenUnchangedValue(reg, value, type)) return false;
    // Only REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ can be repaired.
    if (type != kRegSz && type != kRegExpandSz && type != kRegMultiSz)
        return Fail("only strings can be repaired");
    RegBytes oldBytes;
    // The old bytes are read again on the key opened for writing, as the base for RepairedBytes.
    if (!reg.GetValueExact(value.Value, type, oldBytes)) return Fail("the value is gone");
    const RegBytes expected = RepairedBytes(type, oldBytes, NewData);
    reg.PutValueExact(value.Value, type, expected);
    std::uint32_t newType = 0;
    RegBytes newData;
    // Success needs the same type and exactly the bytes computed, read back after the write.
    if (!reg.GetValueExact(value.Value, newType, newData) || newType != type || newData != expected)
        return Fail("the new data did not read back");
    return true;
}

} // namespace tq
