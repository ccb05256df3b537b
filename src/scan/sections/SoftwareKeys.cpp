#include "scan/sections/SoftwareKeys.h"

#include <string>
#include <vector>

#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/RarAzuvezo.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {

void CheckSoftwareKeys(TRarAzuvezo& scanner) {
    TFastRegistry registry;
    std::vector<std::string> vendors;
    std::vector<std::string> values;
    std::vector<std::string> subkeys;
    for (RegKey root : {kHKeyLocalMachine, kHKeyCurrentUser}) {
        if (SectionStopping(scanner)) return;
        registry.CloseKey();
        registry.SetRootKey(root);
        // Without HKEY_LOCAL_MACHINE\Software the user's keys are not judged either.
        if (!registry.OpenKeyReadOnly("Software")) return;
        registry.GetKeyNames(vendors);
        const std::string prefix = TFastRegistry::RootKeyName(root) + "\\Software\\";
        for (const std::string& name : vendors) {
            if (SectionStopping(scanner)) return;
            registry.CloseKey();
            const bool opened = registry.OpenKeyReadOnly("Software\\" + name);
            scanner.StepProgress();
            if (!opened) continue;
            registry.GetValueNames(values);
            registry.GetKeyNames(subkeys);
            if (name.empty() || !values.empty() || !subkeys.empty() || registry.HasSubKeys() ||
                TextEquals(name, "Classes") || TextEquals(name, "Policies"))
                continue;
            ReportWholeKey(scanner, prefix + name, OpenKeyDate(scanner, registry), pcSoftwareKey);
        }
    }
}

} // namespace tq
