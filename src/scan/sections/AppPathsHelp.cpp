#include "scan/sections/AppPathsHelp.h"

#include <string>
#include <vector>

#include "files/FileExistence.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/ScanDates.h"
#include "scan/SectionContext.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {
namespace {

constexpr const char* kAppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr const char* kHelpKey = "Software\\Microsoft\\Windows\\Help";

// A value's text when it exists, else empty.
std::string ReadIfExists(TFastRegistry& registry, const char* name) {
    return registry.ValueExists(name) ? registry.ReadString(name) : std::string();
}

bool IsExcludedAppPath(const std::string& entry) {
    return AsciiLowerCase(entry).find(".dll") != std::string::npos ||
           TextEquals(entry, "explorer.exe") || TextEquals(entry, "wab.exe");
}

// The entries of one App Paths key.
void CheckAppPathsKey(TSectionContext& scanner, RegKey root, const std::string& keyPath) {
    TFastRegistry registry;
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    std::vector<std::string> entries;
    registry.GetKeyNames(entries);
    const std::string prefix = keyPath + "\\";
    for (const std::string& entry : entries) {
        if (scanner.ShouldStop()) return;
        registry.CloseKey();
        if (!registry.OpenKeyReadOnly(prefix + entry)) continue;
        scanner.StepProgress();
        const std::string extension = ReadIfExists(registry, "CmstpExtensionDll");
        std::string folder;
        if (registry.ValueExists("Path")) {
            folder = registry.ReadString("Path");
            if (!folder.empty() && folder.back() == ';') folder.pop_back();
            // An empty Path becomes a lone backslash, which names no missing file.
            EnsureTrailing(folder, '\\');
        }
        const std::string defaultFile = ReadIfExists(registry, "@");
        // An entry holding only flags for its program (UseUrl, SkipCloudDownload ...) names
        // nothing that could be gone: the program is found by the entry's own name.
        if (defaultFile.empty() && folder.empty() && extension.empty()) continue;
        const std::string ownFile = folder.empty() ? std::string() : folder + entry;

        bool allMissing = true;
        const std::string* const texts[] = {&defaultFile, &folder, &extension, &ownFile};
        for (const std::string* text : texts) {
            if (!allMissing) break;
            if (!text->empty() && scanner.CheckDataForMissingFiles(*text).Verdict != avMissing)
                allMissing = false;
        }
        if (allMissing && !IsExcludedAppPath(entry))
            ReportWholeKey(scanner, TFastRegistry::RootKeyName(root) + "\\" + prefix + entry,
                           KeyDate(scanner.Options, registry), pcAppPath);
    }
}

// The values of one Help key.
void CheckHelpKey(TSectionContext& scanner, const std::string& keyPath) {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyLocalMachine);
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    std::vector<std::string> names;
    registry.GetValueNames(names);
    const std::string key = "HKEY_LOCAL_MACHINE\\" + keyPath;
    for (const std::string& name : names) {
        if (scanner.ShouldStop()) return;
        if (name.empty()) continue;
        std::string folder = registry.ReadString(name);
        if (folder.empty()) continue;
        EnsureTrailing(folder, '\\');
        if (scanner.CheckDataForMissingFiles(folder + name).Verdict == avMissing)
            scanner.ReportInvalidItem(key, name, folder, 0, pcHelpFile, std::string(), false);
    }
}

} // namespace

// The machine's programs, and the programs installed for the current user. 64-bit Windows
// shares the machine's key between its two registry views (its WOW6432Node twin is a link
// to it), so 32-bit programs are in it too, and reading the twin would report them twice.
// No stop test: reports after a stop are dropped by ReportInvalidItem.
void CheckAppPaths(TSectionContext& scanner) {
    CheckAppPathsKey(scanner, kHKeyLocalMachine, kAppPathsKey);
    CheckAppPathsKey(scanner, kHKeyCurrentUser, kAppPathsKey);
}

// The help files of the machine's programs of both kinds.
void CheckHelpFiles(TSectionContext& scanner) {
    scanner.StepProgress();
    CheckHelpKey(scanner, kHelpKey);
    CheckHelpKey(scanner, Wow32Path(kHelpKey));
}

} // namespace tq
