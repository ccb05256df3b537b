#include "scan/sections/Uninstall.h"

#include <algorithm>
#include <string>
#include <vector>

#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/RarAzuvezo.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {
namespace {

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kCacheKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Management\\ARPCache";
constexpr const char* kRootName = "HKEY_LOCAL_MACHINE\\";

} // namespace

// Neither loop tests for a stop: reports made after one are dropped by ReportInvalidItem.
void CheckUninstallEntries(TRarAzuvezo& scanner) {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyLocalMachine);
    if (!registry.OpenKeyReadOnly(kUninstallKey)) return;

    std::vector<std::string> entries;
    registry.GetKeyNames(entries);
    // Every entry name, reported ones included: a cache entry whose uninstall entry is
    // itself broken goes with that entry, not on its own.
    std::vector<std::string> lookup;
    lookup.reserve(entries.size());
    for (const std::string& name : entries)
        lookup.push_back(AsciiLowerCase(name));
    std::sort(lookup.begin(), lookup.end());

    const std::string prefix = std::string(kUninstallKey) + "\\";
    std::vector<std::string> values;
    for (const std::string& entry : entries) {
        registry.CloseKey();
        if (!registry.OpenKeyReadOnly(prefix + entry)) continue;
        scanner.StepProgress();
        registry.GetValueNames(values);
        std::string command;
        if (registry.ValueExists("UninstallString"))
            command = registry.ReadString("UninstallString");
        // An empty command is judged as if there were none.
        bool broken = !command.empty() && scanner.CheckDataForMissingFiles(command).Verdict != 2;
        if (!broken) broken = values.empty() && !registry.HasSubKeys();
        if (broken)
            ReportWholeKey(scanner, kRootName + prefix + entry, OpenKeyDate(scanner, registry),
                           pcUninstall);
    }

    std::vector<std::string> cached;
    registry.CloseKey();
    if (registry.OpenKeyReadOnly(kCacheKey)) registry.GetKeyNames(cached);
    const std::string cachePrefix = std::string(kCacheKey) + "\\";
    for (const std::string& name : cached) {
        scanner.StepProgress();
        if (std::binary_search(lookup.begin(), lookup.end(), AsciiLowerCase(name))) continue;
        double date = 0;
        if (scanner.Options.ReadKeyDates) {
            registry.CloseKey();
            if (registry.OpenKeyReadOnly(cachePrefix + name)) date = OpenKeyDate(scanner, registry);
        }
        ReportWholeKey(scanner, kRootName + cachePrefix + name, date, pcUninstall);
    }
}

} // namespace tq
