/*
 * Implements sections 13 and 14. CheckSharedTools walks each component of the machine's Shared
 * Tools key and of its WOW6432Node twin. It gathers, through CollectFileReferences, every string
 * that the missing-file analysis examines, and reports the component when all of those strings are
 * missing. CheckApplications reopens one TFastRegistry on each HKEY_CLASSES_ROOT\Applications
 * subkey in turn. It reports keys that have no subkeys and no value beyond a lone NoOpenWith, and
 * spares system programs and library-like names.
 */
#include "scan/sections/SharedToolsApps.h"

#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/ScanDates.h"
#include "scan/SectionContext.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {
namespace {

constexpr const char* kSharedToolsKey = "Software\\Microsoft\\Shared Tools";

// Programs of the system itself whose Applications key may rightly be bare.
constexpr const char* kSystemApplicationNames[] = {
    "drwatson.exe", "fontview.exe", "clipbrd.exe", "accwiz.exe",   "cmmgr32.exe", "hypertrm.exe",
    "mmc.exe",      "msimn.exe",    "regedit.exe", "winhlp32.exe", "osa.exe",     "outlook.exe",
    "wab.exe",      "themes.exe",   "wb32.exe",    "rasphone.exe", "msiexec.exe", "ntbackup.exe",
    "explorer.exe", "msinfo32.exe", "wscript.exe"};

bool IsExcludedApplication(const std::string& name) {
    const std::string lower = AsciiLowerCase(name);
    // This is a substring test, not an extension test, on the lower-cased name: "x.dll.exe" is
    // excluded too. The system names must match whole.
    for (const char* part : {".dll", ".cpl", ".vxd", ".ocx"})
        if (lower.find(part) != std::string::npos) return true;
    for (const char* system : kSystemApplicationNames)
        if (lower == system) return true;
    return false;
}

// Walks depth first, reading a key's values before its subkeys. A stop ends the walk but keeps
// what was gathered. Progress steps once per key opened.
void Collect(TSectionContext& scanner, RegKey rootKey, const std::string& keyPath,
             std::vector<std::string>& found) {
    TFastRegistry registry;
    registry.SetRootKey(rootKey);
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    scanner.StepProgress();
    std::vector<std::string> names;
    registry.GetValueNames(names);
    for (const std::string& name : names) {
        if (scanner.ShouldStop()) break;
        std::string data = registry.ReadString(name);
        // The data and the name of a value are judged separately, so one value may add two
        // strings.
        if (scanner.CheckDataForMissingFiles(data).Status != asNotExamined)
            found.push_back(std::move(data));
        if (scanner.CheckDataForMissingFiles(name).Status != asNotExamined) found.push_back(name);
    }
    std::vector<std::string> subkeys;
    registry.GetKeyNames(subkeys);
    for (const std::string& subkey : subkeys) {
        if (scanner.ShouldStop()) break;
        Collect(scanner, rootKey, keyPath + "\\" + subkey, found);
    }
}

} // namespace

std::vector<std::string> CollectFileReferences(TSectionContext& scanner, RegKey rootKey,
                                               const std::string& keyPath) {
    std::vector<std::string> found;
    // An empty path yields an empty list without opening anything.
    if (keyPath.empty()) return found;
    // The trailing backslash goes so that the joins in Collect give no doubled backslash.
    Collect(scanner, rootKey, StripTrailingBackslash(keyPath), found);
    return found;
}

namespace {

// The components of one Shared Tools key.
void CheckSharedToolsKey(TSectionContext& scanner, const std::string& keyPath) {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyLocalMachine);
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    std::vector<std::string> components;
    registry.GetKeyNames(components);
    const std::string prefix = keyPath + "\\";
    for (const std::string& component : components) {
        if (scanner.ShouldStop()) return;
        const std::vector<std::string> strings =
            CollectFileReferences(scanner, kHKeyLocalMachine, prefix + component);
        // Example: three strings, all missing, report the component. Three strings with one found
        // leave it. A component with no strings is never reported.
        int missing = 0;
        int other = 0;
        for (const std::string& text : strings)
            (scanner.CheckDataForMissingFiles(text).Verdict == avMissing ? missing : other)++;
        // One existing (or excused) path keeps the whole component.
        if (!strings.empty() && other == 0 && missing > 0)
            ReportWholeKey(scanner, "HKEY_LOCAL_MACHINE\\" + prefix + component,
                           KeyDate(scanner.Options, registry), pcSharedTool);
    }
}

} // namespace

// The tools of the machine's programs of both kinds.
void CheckSharedTools(TSectionContext& scanner) {
    CheckSharedToolsKey(scanner, kSharedToolsKey);
    // The 32-bit view is read only when the first pass was not stopped.
    if (!scanner.ShouldStop()) CheckSharedToolsKey(scanner, Wow32Path(kSharedToolsKey));
}

void CheckApplications(TSectionContext& scanner) {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyClassesRoot);
    if (!registry.OpenKeyReadOnly("Applications")) return;
    std::vector<std::string> programs;
    registry.GetKeyNames(programs);
    std::vector<std::string> values;
    for (const std::string& program : programs) {
        if (scanner.ShouldStop()) return;
        // The object holds one open key, so the previous one is closed before reopening. The
        // program list was read before the loop.
        registry.CloseKey();
        const bool opened = registry.OpenKeyReadOnly("Applications\\" + program);
        scanner.StepProgress();
        // Subkeys such as a shell verb tree count as information.
        if (!opened || IsExcludedApplication(program) || registry.HasSubKeys()) continue;
        registry.GetValueNames(values);
        // Only "NoOpenWith", matched without regard to case, or no value at all, makes the key
        // reportable. A single "FriendlyAppName" keeps it.
        const bool informative =
            values.size() > 1 || (values.size() == 1 && !TextEquals(values[0], "NoOpenWith"));
        if (!informative)
            ReportWholeKey(scanner, "HKEY_CLASSES_ROOT\\Applications\\" + program,
                           KeyDate(scanner.Options, registry), pcApplication);
    }
}

} // namespace tq
