#include "backup/BackupTool.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "backup/RegText.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "registry/RegFile.h"
#include "registry/RegistryPaths.h"
#include "scan/ScanDates.h"

namespace tq {

namespace {

constexpr std::string_view kEntriesName = "Entries.reg";
constexpr std::string_view kIndexName = "Index.dat";
constexpr std::string_view kCompanionNames[] = {"Files.dat", "Strings.dat", "Cookies.dat"};
// Random draws before the folder names are tried one after the other, so that a backups
// folder holding nearly every name still ends in a bounded number of steps.
constexpr int kRandomFolderDraws = 100;

// A number from 0 to 9999, from a generator seeded afresh for every draw.
std::uint32_t DrawNumber() {
    static std::uint32_t calls = 0;
    std::random_device device;
    const double now = platform::Now();
    std::uint64_t nowBits = 0;
    static_assert(sizeof nowBits == sizeof now);
    std::memcpy(&nowBits, &now, sizeof now);
    std::seed_seq seed{device(), platform::TickCount(), static_cast<std::uint32_t>(nowBits),
                       static_cast<std::uint32_t>(nowBits >> 32), ++calls};
    std::mt19937 generator(seed);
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
    return time == "00:00:00" ? date : date + " " + time;
}

// User text put into one line of a file: a line break would end the comment or the INI
// value early and turn the rest into content.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return out;
}

std::string ValueNameOf(std::string_view valueName) {
    return Trim(valueName) == DefaultValueName ? std::string() : std::string(valueName);
}

std::string RawExpected(std::uint32_t type, std::string_view newData) {
    std::string bytes = type == kRegMultiSz ? MultiStringFromText(newData) : std::string(newData);
    bytes.push_back('\0');
    return bytes;
}

} // namespace

TBackupTool::TBackupTool(std::shared_ptr<RegistryStore> store)
    : store_(std::move(store)), useRegedit4_(platform::OsMajorVersion() < 5) {}

TBackupTool::~TBackupTool() {
    EndBackup();
}

std::string TBackupTool::FolderNameOf(std::uint32_t number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(number));
    return buffer;
}

// Index.dat too: a backup without it is not listed, so it could never be restored.
bool TBackupTool::IsBegun() const {
    return !backupFolder_.empty() && !entriesFile_.empty() && !indexFile_.empty();
}

bool TBackupTool::OpenExisting(TFastRegistry& reg, std::string_view rootName,
                               std::string_view keyPath, bool readOnly) {
    reg.SetRootKey(RootKeyFromText(rootName));
    // Absolute form: a first component that happens to be a root key name must not switch
    // the root.
    std::string path = "\\" + std::string(TBackupSnapshot::NormalizeKeyPath(keyPath));
    return readOnly ? reg.OpenKeyReadOnly(path) : reg.OpenKey(path, false);
}

// ---- the backup folder and its files ------------------------------------------------------

bool TBackupTool::BeginBackup(std::string_view BackupsRoot, std::string_view Description,
                              std::string_view UsedBy, std::string_view ProgramVersion,
                              int TypeCode) {
    errorText_.clear();
    if (!SafeDirectoryExists(BackupsRoot)) {
        errorText_ = "The backups folder \"" + std::string(BackupsRoot) + "\" does not exist.";
        return false;
    }
    if (!CreateBackupFolder(std::string(BackupsRoot))) return false;

    std::string entries = backupFolder_ + std::string(kEntriesName);
    if (!writer_.Create(entries, !useRegedit4_) || !SafeFileExists(entries)) {
        errorText_ = "Cannot create \"" + entries + "\".";
        return false;
    }
    entriesFile_ = entries;
    for (std::string_view name : kCompanionNames)
        CreateEmptyFile(backupFolder_ + std::string(name));

    const double now = platform::Now();
    std::string head;
    if (useRegedit4_) {
        head = "REGEDIT4\r\n\r\n";
    } else {
        head = "Windows Registry Editor Version 5.00\r\n\r\n"
               "; File created by TBackupTool\r\n"
               "; Component version: 1.4\r\n";
        head += "; Component used by: " + OneLine(UsedBy) + "\r\n";
        head += "; Program version: " + OneLine(Trim(ProgramVersion)) + "\r\n";
        head += "; File Description: " + OneLine(Trim(Description)) + "\r\n";
        head += "; Date: " + FormatDateTimeText(now, "dd.mm.yyyy") + "\r\n";
        head += "; Time: " + FormatDateTimeText(now, "hh:nn:ss") + "\r\n\r\n";
    }
    head += "\r\n";
    if (!writer_.Append(head)) {
        errorText_ = "Cannot write \"" + entriesFile_ + "\".";
        return false;
    }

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
        if (platform::FileAttributesOf(folder) != platform::kInvalidAttributes) return 1;
        if (platform::MakeDirectory(folder)) {
            backupFolder_ = folder + "\\";
            return 0;
        }
        return platform::FileAttributesOf(folder) != platform::kInvalidAttributes ? 1 : 2;
    };
    std::uint32_t number = 0;
    int outcome = 1;
    for (int draw = 0; draw < kRandomFolderDraws && outcome == 1; ++draw) {
        number = DrawNumber();
        outcome = tryNumber(number);
    }
    const std::uint32_t start = number;
    for (std::uint32_t step = 1; step < kFolderNameCount && outcome == 1; ++step) {
        number = (start + step) % kFolderNameCount;
        outcome = tryNumber(number);
    }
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
    if (!SafeDirectoryExists(backupFolder_)) {
        errorText_ = "Cannot create the backup folder \"" + backupFolder_ + "\".";
        backupFolder_.clear();
        return false;
    }
    return true;
}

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
    std::string path = backupFolder_ + std::string(kIndexName);
    if (!platform::WriteWholeFile(path, text)) return false;
    indexFile_ = path;
    return true;
}

void TBackupTool::EndBackup() {
    writer_.Close();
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

bool TBackupTool::BackupValue(std::string_view RootName, std::string_view KeyPath,
                              std::string_view ValueName) {
    std::string root(Trim(RootName));
    if (!IsBegun() || !IsRootKeyText(root)) return false;
    return WriteValue(RootKeyToText(RootKeyFromText(root)), KeyPath, ValueNameOf(ValueName));
}

bool TBackupTool::WriteValue(std::string_view rootName, std::string_view keyPath,
                             std::string_view valueName) {
    std::string path(TBackupSnapshot::NormalizeKeyPath(keyPath));
    if (path.empty() || !IsRegLineText(path)) return false;
    TFastRegistry reg(store_);
    if (!OpenExisting(reg, rootName, path, true)) return false;
    std::uint32_t type = 0;
    RegBytes data;
    if (!reg.GetRawValue(valueName, type, data)) return false;
    std::string lines;
    if (!FormatRegValueLines(valueName, type, data, lines)) return false;
    if (!writer_.AppendToSection(RegSectionHeader(rootName, path), lines)) return false;
    saved_.RecordValue(rootName, path, valueName, type, data);
    return true;
}

bool TBackupTool::BackupKey(std::string_view RootName, std::string_view KeyPath) {
    std::string root(Trim(RootName));
    if (!IsBegun() || !IsRootKeyText(root)) return false;
    return WriteKeyTree(RootKeyToText(RootKeyFromText(root)), std::string(KeyPath));
}

bool TBackupTool::WriteKeyTree(std::string_view rootName, std::string keyPath) {
    keyPath = std::string(TBackupSnapshot::NormalizeKeyPath(keyPath));
    if (keyPath.empty()) return false;
    keyPath += '\\';
    std::vector<std::string> subKeys;
    {
        TFastRegistry reg(store_);
        if (!OpenExisting(reg, rootName, keyPath, true)) return false;
        reg.GetKeyNames(subKeys);
    }
    for (size_t i = 0; i < subKeys.size(); ++i) {
        if (i % 100 == 0 && pump_) pump_();
        if (!WriteKeyTree(rootName, keyPath + subKeys[i])) return false;
    }
    return WriteKey(rootName, keyPath);
}

bool TBackupTool::WriteKey(std::string_view rootName, std::string_view keyPath) {
    if (!IsRegLineText(keyPath)) return false;
    TFastRegistry reg(store_);
    if (!OpenExisting(reg, rootName, keyPath, true)) return false;
    std::vector<std::string> names;
    reg.GetValueNames(names);
    std::map<std::string, TSavedValue, LessIgnoreAsciiCase> values;
    std::string lines;
    for (const std::string& name : names) {
        // A value literally named "@" cannot be read apart from the default value, so it
        // cannot be copied exactly: the key is not backed up.
        if (name == DefaultValueName) return false;
        TSavedValue value;
        if (!reg.GetRawValue(name, value.Type, value.Data)) return false;
        std::string valueLines;
        if (!FormatRegValueLines(name, value.Type, value.Data, valueLines)) return false;
        lines += valueLines;
        values[name] = std::move(value);
    }
    // A key without values still gets its header, so that a restore recreates it.
    if (!writer_.AppendToSection(RegSectionHeader(rootName, keyPath), lines)) return false;
    saved_.RecordWholeKey(rootName, keyPath, std::move(values));
    return true;
}

// ---- changing the registry ---------------------------------------------------------------

bool TBackupTool::OpenUnchangedValue(TFastRegistry& reg, std::string_view RootName,
                                     std::string_view KeyPath, std::string_view ValueName,
                                     std::string& name, std::uint32_t& type) const {
    std::string root(Trim(RootName));
    std::string path(TBackupSnapshot::NormalizeKeyPath(KeyPath));
    if (!IsRootKeyText(root) || path.empty()) return false;
    root = RootKeyToText(RootKeyFromText(root));
    name = ValueNameOf(ValueName);
    const TSavedValue* saved = saved_.FindValue(root, path, name);
    if (!saved) return false;
    if (!OpenExisting(reg, root, path, false)) return false;
    RegBytes data;
    return reg.GetRawValue(name, type, data) && saved->Matches(type, data);
}

bool TBackupTool::RemoveValue(std::string_view RootName, std::string_view KeyPath,
                              std::string_view ValueName) {
    TFastRegistry reg(store_);
    std::string name;
    std::uint32_t type = 0;
    if (!OpenUnchangedValue(reg, RootName, KeyPath, ValueName, name, type)) return false;
    reg.DeleteValue(name);
    return !reg.ValueExists(name.empty() ? DefaultValueName : std::string_view(name));
}

bool TBackupTool::RemoveKeyTree(std::string_view RootName, std::string_view KeyPath) {
    std::string root(Trim(RootName));
    std::string path(TBackupSnapshot::NormalizeKeyPath(KeyPath));
    if (!IsRootKeyText(root) || path.empty()) return false;
    root = RootKeyToText(RootKeyFromText(root));
    const TSavedKey* saved = saved_.FindKey(root, path);
    if (!saved || !saved->WholeKey) return false;
    {
        TFastRegistry reg(store_);
        if (!OpenExisting(reg, root, path, true)) return false; // gone before we came
    }
    return RemoveTree(root, path);
}

// Deletes what the backup holds of rootName\keyPath and below; true when the key is gone.
bool TBackupTool::RemoveTree(std::string_view rootName, const std::string& keyPath) {
    const TSavedKey* saved = saved_.FindKey(rootName, keyPath);
    std::vector<std::string> subKeys;
    {
        TFastRegistry reg(store_);
        if (!OpenExisting(reg, rootName, keyPath, false)) return true;
        if (!saved || !saved->WholeKey) return false;
        std::vector<std::string> names;
        reg.GetValueNames(names);
        for (const std::string& name : names) {
            if (name == DefaultValueName) continue; // see WriteKey
            auto it = saved->Values.find(name);
            std::uint32_t type = 0;
            RegBytes data;
            if (it != saved->Values.end() && reg.GetRawValue(name, type, data) &&
                it->second.Matches(type, data))
                reg.DeleteValue(name);
        }
        reg.GetKeyNames(subKeys);
    }
    for (size_t i = 0; i < subKeys.size(); ++i) {
        if (i % 100 == 0 && pump_) pump_();
        RemoveTree(rootName, keyPath + "\\" + subKeys[i]);
    }
    TFastRegistry reg(store_);
    reg.SetRootKey(RootKeyFromText(rootName));
    const std::string absolute = "\\" + keyPath;
    {
        TFastRegistry check(store_);
        if (!OpenExisting(check, rootName, keyPath, true)) return true;
        TRegKeyInfo info;
        // Whatever is left was not in the backup (or changed since): the key stays.
        if (!check.GetKeyInfo(info) || info.NumSubKeys != 0 || info.NumValues != 0) return false;
    }
    reg.DeleteKey(absolute);
    return !reg.KeyExists(absolute);
}

bool TBackupTool::RepairValue(std::string_view RootName, std::string_view KeyPath,
                              std::string_view NewData, std::string_view ValueName) {
    TFastRegistry reg(store_);
    std::string name;
    std::uint32_t type = 0;
    if (!OpenUnchangedValue(reg, RootName, KeyPath, ValueName, name, type)) return false;
    const std::string_view apiName = name.empty() ? DefaultValueName : std::string_view(name);
    switch (type) {
    case kRegSz:
        reg.WriteString(apiName, NewData);
        break;
    case kRegExpandSz:
        reg.WriteExpandString(apiName, NewData);
        break;
    case kRegMultiSz:
        reg.WriteMultiString(name, NewData);
        break;
    default:
        return false;
    }
    std::uint32_t newType = 0;
    RegBytes newData;
    if (!reg.GetRawValue(apiName, newType, newData) || newType != type) return false;
    const std::string expected = RawExpected(type, NewData);
    return std::string_view(reinterpret_cast<const char*>(newData.data()), newData.size()) ==
           expected;
}

} // namespace tq
