#include "scan/sections/FileTypes.h"

#include <string_view>

#include "files/FileFunctions.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/SectionContext.h"
#include "scan/ScanDates.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {

namespace {

constexpr std::string_view kFileExtsPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
// Executable types stay registered even when their keys look empty.
constexpr std::string_view kProtectedExtensions[] = {".htc", ".hta", ".bat", ".cpl", ".cmd",
                                                     ".dll", ".vxd", ".exe", ".cur"};
constexpr std::string_view kProtectedDefaults[] = {"exefile", "dllfile", "batfile", "cmdfile",
                                                   "cplfile", "htafile", "htcfile", "vxdfile"};
// Longer names are not extensions worth asking the shell about.
constexpr size_t kLongestExtension = 5;

bool InTable(std::string_view text, const auto& table) {
    for (std::string_view entry : table)
        if (TextEquals(text, entry)) return true;
    return false;
}

} // namespace

bool IsEmptyClassKey(TSectionContext& scanner, RegKey rootKey, std::string keyPath) {
    EnsureTrailing(keyPath, '\\');
    scanner.StepProgress();
    // Named like a GUID: some component's registration, never an empty file type.
    if (keyPath.find('{') != std::string::npos && keyPath.find('-') != std::string::npos &&
        keyPath.find('}') != std::string::npos)
        return false;

    TFastRegistry registry;
    registry.SetRootKey(rootKey);
    if (!registry.OpenKeyReadOnly(keyPath)) return false;

    std::vector<std::string> values;
    registry.GetValueNames(values);
    std::erase_if(values, [](const std::string& name) { return TextEquals(name, "noopen"); });
    const bool hasSubKeys = registry.HasSubKeys();
    if (values.size() == 1 && values.front().empty()) {
        if (registry.GetDataType("@") == dkString && Trim(registry.ReadString("@")).empty())
            values.clear();
        else if (hasSubKeys)
            values.clear();
    }
    if (!values.empty()) return false;
    if (!hasSubKeys) return true;

    std::vector<std::string> subKeys;
    registry.GetKeyNames(subKeys);
    for (const std::string& name : subKeys) {
        if (scanner.ShouldStop() || LooksLikeGuid(name)) return false;
        if (!IsEmptyClassKey(scanner, rootKey, keyPath + name)) return false;
    }
    return true;
}

void CheckClassKeys(TSectionContext& scanner, const std::string& prefix, TFastRegistry& registry,
                    const std::vector<std::string>& names) {
    try {
        for (const std::string& name : names) {
            if (scanner.ShouldStop()) return;
            scanner.StepProgress();
            const std::string lower = AsciiLowerCase(name);
            const std::string path = prefix + name;
            registry.CloseKey();
            if (!registry.OpenKeyReadOnly(path)) continue;

            std::string defaultText;
            if (registry.ValueExists("@")) {
                ++scanner.ValuesCounted;
                defaultText = registry.ReadString("@");
            }
            std::string association;
            if (!lower.empty() && lower.size() <= kLongestExtension && lower.front() == '.')
                association = Trim(FindProgramForExtension(lower));
            const bool isProtected =
                InTable(lower, kProtectedExtensions) || InTable(defaultText, kProtectedDefaults);
            if (!defaultText.empty() || !association.empty() || isProtected) continue;
            if (!IsEmptyClassKey(scanner, registry.RootKey(), path)) continue;

            const std::string& whole = scanner.Language.KeyEntryText;
            scanner.ReportInvalidItem(path, whole, whole, KeyDate(scanner.Options, registry),
                                      pcFileType, {}, false);
        }
    } catch (...) {
        // A failing read ends this list; the section goes on with the next one.
    }
}

void CheckFileTypes(TSectionContext& scanner) {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyClassesRoot);
    if (!registry.OpenKeyReadOnly("")) return;
    std::vector<std::string> names;
    registry.GetKeyNames(names);
    CheckClassKeys(scanner, "HKEY_CLASSES_ROOT\\", registry, names);

    registry.CloseKey();
    registry.SetRootKey(kHKeyCurrentUser);
    if (!registry.OpenKeyReadOnly(kFileExtsPath)) return;
    names.clear();
    registry.GetKeyNames(names);
    CheckClassKeys(scanner, "HKEY_CURRENT_USER\\" + std::string(kFileExtsPath) + "\\", registry,
                   names);
}

} // namespace tq
