#include "scan/sections/Uninstall.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CaseFold.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/ScanDates.h"
#include "scan/SectionContext.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {
namespace {

struct TListKey {
    RegKey Root;
    const char* Path;
};

// The installed programs: 64-bit ones, 32-bit ones (their own registry view) and those
// installed for the current user only.
constexpr TListKey kUninstallKeys[] = {
    {kHKeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {kHKeyLocalMachine, "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {kHKeyCurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
};
constexpr TListKey kCacheKeys[] = {
    {kHKeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Management\\ARPCache"},
    {kHKeyLocalMachine,
     "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\App Management\\ARPCache"},
};

// The subkey names of the list key; empty when it is missing.
std::vector<std::string> EntriesOf(TFastRegistry& registry, const TListKey& list) {
    std::vector<std::string> entries;
    registry.CloseKey();
    registry.SetRootKey(list.Root);
    if (registry.OpenKeyReadOnly(list.Path)) registry.GetKeyNames(entries);
    return entries;
}

// Reports the entries of one uninstall key that name a missing program or hold nothing.
void CheckEntries(TSectionContext& scanner, TFastRegistry& registry, const TListKey& list,
                  const std::vector<std::string>& entries) {
    const std::string prefix = std::string(list.Path) + "\\";
    const std::string rooted = TFastRegistry::RootKeyName(list.Root) + "\\" + prefix;
    std::vector<std::string> values;
    for (const std::string& entry : entries) {
        if (scanner.ShouldStop()) return;
        registry.CloseKey();
        registry.SetRootKey(list.Root);
        if (!registry.OpenKeyReadOnly(prefix + entry)) continue;
        scanner.StepProgress();
        registry.GetValueNames(values);
        std::string command;
        if (registry.ValueExists("UninstallString"))
            command = registry.ReadString("UninstallString");
        // An empty command is judged as if there were none.
        std::string evidence;
        if (!command.empty()) {
            const TAnalyzerResult result = scanner.CheckDataForMissingFiles(command);
            if (result.Verdict != avClean)
                evidence = "uninstall entry: its UninstallString names " + result.Detail +
                           ", which does not exist";
        }
        if (evidence.empty() && values.empty() && !registry.HasSubKeys())
            evidence = "uninstall entry that holds no values and no subkeys";
        if (!evidence.empty())
            ReportWholeKey(scanner, rooted + entry, KeyDate(scanner.Options, registry), pcUninstall,
                           evidence);
    }
}

} // namespace

// Neither loop tests for a stop: reports made after one are dropped by ReportInvalidItem.
void CheckUninstallEntries(TSectionContext& scanner) {
    TFastRegistry registry;
    std::vector<std::vector<std::string>> lists;
    for (const TListKey& list : kUninstallKeys)
        lists.push_back(EntriesOf(registry, list));
    // Without the machine's own list nothing is judged.
    registry.CloseKey();
    registry.SetRootKey(kHKeyLocalMachine);
    if (!registry.KeyExists(kUninstallKeys[0].Path)) return;

    // Every entry name of every list, reported ones included: a cache entry whose uninstall
    // entry is itself broken goes with that entry, not on its own.
    std::vector<std::string> lookup;
    for (const std::vector<std::string>& entries : lists)
        for (const std::string& name : entries)
            lookup.push_back(FoldCase(name));
    std::sort(lookup.begin(), lookup.end());

    for (size_t i = 0; i < lists.size(); ++i)
        CheckEntries(scanner, registry, kUninstallKeys[i], lists[i]);

    for (const TListKey& cache : kCacheKeys) {
        const std::string cachePrefix = std::string(cache.Path) + "\\";
        for (const std::string& name : EntriesOf(registry, cache)) {
            if (scanner.ShouldStop()) return;
            scanner.StepProgress();
            if (std::binary_search(lookup.begin(), lookup.end(), FoldCase(name))) continue;
            double date = 0;
            if (scanner.Options.ReadKeyDates) {
                registry.CloseKey();
                if (registry.OpenKeyReadOnly(cachePrefix + name))
                    date = KeyDate(scanner.Options, registry);
            }
            ReportWholeKey(scanner, "HKEY_LOCAL_MACHINE\\" + cachePrefix + name, date, pcUninstall,
                           "installer cache entry of a program no uninstall list names");
        }
    }
}

} // namespace tq
