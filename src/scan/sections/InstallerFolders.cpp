#include "scan/sections/InstallerFolders.h"

#include <algorithm>
#include <string_view>

#include "platform/CaseFold.h"
#include "files/FileExistence.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/FilterTables.h"
#include "scan/PathCandidates.h"
#include "scan/SectionContext.h"
#include "scan/ScanDates.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {

namespace {

constexpr std::string_view kUserAssistPath =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist";
constexpr std::string_view kProgramExtensions[] = {".exe", ".dll", ".vxd", ".drv"};
constexpr size_t kSmallestGroup = 5;
constexpr size_t kLongestSimilarName = 20;

bool HasProgramExtension(std::string_view file) {
    for (std::string_view extension : kProgramExtensions)
        if (file.size() >= extension.size() &&
            TextEquals(file.substr(file.size() - extension.size()), extension))
            return true;
    return false;
}

// The path a list entry names. File references come from the usual extraction; a folder
// path has no extension to find there, so an entry that is a plain drive path counts as is
// (folder histories are what these lists mostly hold).
std::string ListedPath(const std::string& data) {
    std::string path = ExtractFileReference(data);
    if (path.empty() && IsValidFilePath(Trim(data), false)) path = Trim(data);
    return path;
}

// A recent-file list or a run history (the keys whose rows the scan marks as history
// lists) rather than a list of installer folders.
bool IsHistoryList(std::string_view keyPath) {
    for (std::string_view word : filter_tables::HistoryListWords())
        if (TextPos(word, keyPath) > 0) return true;
    return false;
}

// The command of a Run dialog history entry: the dialog stores it with "\\1" after it.
std::string_view RunCommand(std::string_view data) {
    data = Trim(data);
    if (data.size() > 2 && data.ends_with("\\1")) data.remove_suffix(2);
    return data;
}

// Whether a list entry names something that is there: a file or folder that exists, or a
// command typed without a path whose program is where the shell finds programs.
bool EntryIsThere(TSectionContext& scanner, std::string_view data, bool runHistory) {
    const std::string text(runHistory ? RunCommand(data) : Trim(data));
    if (runHistory) {
        const std::string program = text.substr(0, text.find(' '));
        if (!program.empty() && program.find_first_of("\\/:%\"") == std::string::npos)
            return ProgramFoundWithoutPath(program);
    }
    const std::string path = ListedPath(text);
    return !path.empty() && IsUsablePath(path) &&
           scanner.CheckDataForMissingFiles(text).Verdict != avMissing;
}

} // namespace

bool SimilarNames(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (a.size() == 1 && b.size() == 1) return true;
    const size_t longer = std::max(a.size(), b.size());
    const size_t shorter = std::min(a.size(), b.size());
    if (longer - shorter > 2 || a.size() > kLongestSimilarName) return false;
    size_t equal = 0;
    size_t different = 0;
    for (size_t i = 0; i < std::min(shorter, kLongestSimilarName); ++i) {
        if (a[i] == b[i])
            ++equal;
        else
            ++different;
        // Names that differ from their first two characters on belong to no series.
        if (i == 1 && a[0] != b[0] && a[1] != b[1]) return false;
    }
    if (equal < 4 || different > 3) return false;
    return TextEquals(std::string_view(a).substr(0, equal), std::string_view(b).substr(0, equal));
}

void KeepSimilarNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        return CompareIgnoreCase(x, y) < 0;
    });
    // Neighbours in sorted order: keep the run of names that resemble each other.
    for (size_t i = 0; i + 1 < names.size();) {
        if (SimilarNames(names[i], names[i + 1]))
            ++i;
        else if (i == 0)
            names.erase(names.begin());
        else if (SimilarNames(names[i - 1], names[i]))
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(i + 1));
        else
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (names.size() < kSmallestGroup) {
        names.clear();
        return;
    }
    // Every name that remains must resemble every other one.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < names.size();) {
            if (j != i && !SimilarNames(names[i], names[j]))
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(j));
            else
                ++j;
        }
    if (names.size() < kSmallestGroup) names.clear();
}

int ExecutableShare(const std::vector<std::string>& texts) {
    if (texts.empty()) return 0;
    size_t programs = 0;
    for (const std::string& text : texts)
        if (HasProgramExtension(ExtractFileReference(text))) ++programs;
    const size_t count = texts.size();
    const size_t quotient = 100 * programs / count;
    const size_t twiceRest = 2 * (100 * programs % count);
    // Halves go to the even neighbour.
    if (twiceRest > count || (twiceRest == count && quotient % 2 == 1))
        return static_cast<int>(quotient + 1);
    return static_cast<int>(quotient);
}

void CheckListData(TSectionContext& scanner, std::vector<std::string>& names,
                   TFastRegistry& registry) {
    size_t usable = 0;
    size_t gone = 0;
    std::vector<std::string> texts;
    for (const std::string& name : names) {
        if (scanner.ShouldStop()) return;
        ++scanner.ValuesCounted;
        std::string data = registry.ReadString(name);
        const std::string path = ListedPath(data);
        if (!path.empty() && IsUsablePath(path)) {
            ++usable;
            if (scanner.CheckDataForMissingFiles(data).Verdict == avMissing) ++gone;
        }
        texts.push_back(std::move(data));
        // A list that touches the system's own folders is the system's business.
        if (TextPos("System", path) > 0 || TextPos("Windows", path) > 0) {
            names.clear();
            return;
        }
    }
    if (2 * usable < names.size()) names.clear();
    // A list whose places mostly still exist is in use (recent files, account settings),
    // not a leftover.
    if (2 * gone <= usable) names.clear();
    if (!names.empty() && ExecutableShare(texts) > 80) names.clear();
}

void CheckValueList(TSectionContext& scanner, const std::string& keyPath) {
    if (scanner.ShouldStop()) return;
    TFastRegistry registry;
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    std::vector<std::string> names;
    registry.GetValueNames(names);
    KeepSimilarNames(names);
    if (!names.empty()) CheckListData(scanner, names, registry);
    // A list that is mostly gone still keeps the entries that are there.
    const bool history = IsHistoryList(keyPath);
    const bool runHistory = history && TextPos("RunMRU", keyPath) > 0;
    std::erase_if(names, [&](const std::string& name) {
        return EntryIsThere(scanner, registry.ReadString(name), runHistory);
    });
    const std::string detail = history ? scanner.Language.HistoryListProblem : std::string();
    for (const std::string& name : names)
        scanner.ReportInvalidItem(keyPath, name, registry.ReadString(name),
                                  KeyDate(scanner.Options, registry), pcInstallerFolder, detail,
                                  false);
}

void ScanValueListKeys(TSectionContext& scanner, std::string keyPath) {
    if (scanner.ShouldStop()) return;
    if (TextPos("Uninstall", keyPath) > 0 || TextPos("System", keyPath) > 0) return;
    TFastRegistry registry;
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    EnsureTrailing(keyPath, '\\');
    std::vector<std::string> subKeys;
    registry.GetKeyNames(subKeys);
    for (const std::string& name : subKeys) {
        scanner.StepProgress();
        ScanValueListKeys(scanner, keyPath + name);
    }
    TRegKeyInfo info;
    if (registry.GetKeyInfo(info) && info.NumValues > 4) CheckValueList(scanner, keyPath);
}

void CheckUserAssistKey(TSectionContext& scanner, std::string keyPath) {
    if (scanner.ShouldStop()) return;
    EnsureTrailing(keyPath, '\\');
    TFastRegistry registry;
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    std::vector<std::string> values;
    registry.GetValueNames(values);
    for (const std::string& name : values) {
        if (scanner.ShouldStop()) return;
        if (name.size() < 5 || !TextEquals(std::string_view(name).substr(0, 5), "HRZR_")) continue;
        scanner.ReportInvalidItem(keyPath, name, registry.ReadValueAsText(name),
                                  KeyDate(scanner.Options, registry), pcInstallerFolder, {}, false);
    }
    std::vector<std::string> subKeys;
    registry.GetKeyNames(subKeys);
    for (const std::string& name : subKeys)
        CheckUserAssistKey(scanner, keyPath + name);
}

void CheckUserAssist(TSectionContext& scanner) {
    if (scanner.ShouldStop()) return;
    CheckUserAssistKey(scanner, "HKEY_CURRENT_USER" + std::string(kUserAssistPath));
    TFastRegistry registry;
    if (!registry.OpenKeyReadOnly("HKEY_USERS")) return;
    std::vector<std::string> users;
    registry.GetKeyNames(users);
    for (const std::string& user : users)
        if (!scanner.ShouldStop())
            CheckUserAssistKey(scanner, "HKEY_USERS\\" + user + std::string(kUserAssistPath));
}

void CheckInstallerFolders(TSectionContext& scanner) {
    try {
        ScanValueListKeys(scanner, "HKEY_CURRENT_USER\\Software");
        ScanValueListKeys(scanner, "HKEY_LOCAL_MACHINE\\Software");
        CheckUserAssist(scanner);
    } catch (...) {
        // A failing read ends the section; what was reported stays.
    }
}

} // namespace tq
