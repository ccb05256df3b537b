#include "scan/sections/SoftwareKeys.h"

#include <string>
#include <vector>

#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/ScanDates.h"
#include "scan/SectionContext.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {

namespace {

struct TVendorList {
    RegKey Root;
    const char* Path;
    bool Required; // without it the lists after it are not judged either
};

// The vendor keys of the machine's programs of both kinds, then the user's.
constexpr TVendorList kVendorLists[] = {
    {kHKeyLocalMachine, "Software", true},
    {kHKeyLocalMachine, "Software\\WOW6432Node", false},
    {kHKeyCurrentUser, "Software", true},
};

// Keys of Windows itself that may stand empty on a healthy system; never a vendor's. Wine
// creates its own as "Registered Applications".
constexpr const char* kWindowsOwnKeys[] = {
    "Classes",     "Policies",   "Secure",  "RegisteredApplications", "Registered Applications",
    "WOW6432Node", "AppDataLow", "Clients",
};

bool IsWindowsOwnKey(const std::string& name) {
    for (const char* own : kWindowsOwnKeys)
        if (TextEquals(name, own)) return true;
    return false;
}

} // namespace

void CheckSoftwareKeys(TSectionContext& scanner) {
    TFastRegistry registry;
    std::vector<std::string> vendors;
    std::vector<std::string> values;
    std::vector<std::string> subkeys;
    for (const TVendorList& list : kVendorLists) {
        if (scanner.ShouldStop()) return;
        registry.CloseKey();
        registry.SetRootKey(list.Root);
        if (!registry.OpenKeyReadOnly(list.Path)) {
            if (list.Required) return;
            continue;
        }
        registry.GetKeyNames(vendors);
        const std::string listPath = std::string(list.Path) + "\\";
        const std::string prefix = TFastRegistry::RootKeyName(list.Root) + "\\" + listPath;
        for (const std::string& name : vendors) {
            if (scanner.ShouldStop()) return;
            registry.CloseKey();
            const bool opened = registry.OpenKeyReadOnly(listPath + name);
            scanner.StepProgress();
            if (!opened) continue;
            registry.GetValueNames(values);
            registry.GetKeyNames(subkeys);
            if (name.empty() || !values.empty() || !subkeys.empty() || registry.HasSubKeys() ||
                IsWindowsOwnKey(name))
                continue;
            ReportWholeKey(scanner, prefix + name, KeyDate(scanner.Options, registry),
                           pcSoftwareKey);
        }
    }
}

} // namespace tq
