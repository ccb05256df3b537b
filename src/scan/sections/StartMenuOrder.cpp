#include "scan/sections/StartMenuOrder.h"

#include <algorithm>
#include <vector>

#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/ScanDates.h"
#include "scan/SectionContext.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {
namespace {

constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kMenuOrder =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\";

std::string ShellFolder(RegKey root, const char* name) {
    TFastRegistry registry;
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(kShellFolders) || !registry.ValueExists(name)) return {};
    std::string folder = registry.ReadString(name);
    EnsureTrailing(folder, '\\');
    return folder;
}

} // namespace

bool IsEmptyMenuOrderKey(TSectionContext& scanner, std::string keyPath) {
    if (scanner.ShouldStop()) return false;
    EnsureTrailing(keyPath, '\\');
    scanner.StepProgress();
    TFastRegistry registry;
    registry.SetRootKey(kHKeyCurrentUser);
    if (!registry.OpenKeyReadOnly(keyPath)) return false;
    std::vector<std::string> values;
    registry.GetValueNames(values);
    values.erase(std::remove(values.begin(), values.end(), std::string()), values.end());
    if (!values.empty()) return false;
    if (!registry.HasSubKeys()) return true;
    std::vector<std::string> subkeys;
    registry.GetKeyNames(subkeys);
    for (const std::string& subkey : subkeys) {
        if (scanner.ShouldStop()) return false;
        if (!IsEmptyMenuOrderKey(scanner, keyPath + subkey)) return false;
    }
    return true;
}

void CheckMenuOrderKey(TSectionContext& scanner, std::string keyPath, std::string userFolder,
                       std::string commonFolder, bool compareFolders) {
    if (scanner.ShouldStop()) return;
    EnsureTrailing(keyPath, '\\');
    EnsureTrailing(userFolder, '\\');
    EnsureTrailing(commonFolder, '\\');
    TFastRegistry registry;
    registry.SetRootKey(kHKeyCurrentUser);
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    std::vector<std::string> display;
    registry.GetKeyNames(display);
    std::vector<std::string> folders;
    if (compareFolders) {
        folders = ListFolderNames(userFolder);
        for (std::string& name : ListFolderNames(commonFolder))
            folders.push_back(std::move(name));
    }
    for (const std::string& shown : display) {
        const std::string name = AsciiLowerCase(shown);
        scanner.StepProgress();
        bool invalid = IsEmptyMenuOrderKey(scanner, keyPath + name);
        if (!invalid && compareFolders)
            invalid = std::none_of(folders.begin(), folders.end(), [&](const std::string& folder) {
                return TextEquals(folder, shown);
            });
        registry.CloseKey();
        const bool opened = registry.OpenKeyReadOnly(keyPath + name);
        if (invalid) {
            ReportWholeKey(scanner, "HKEY_CURRENT_USER\\" + keyPath + shown,
                           opened ? KeyDate(scanner.Options, registry) : 0, pcStartMenuOrder);
        } else if (opened && registry.HasSubKeys()) {
            // The lower-cased name goes on in the key path: deeper rows show their parents
            // in lower case. The folders take the key's own spelling, which is the same
            // folder on Windows and still finds it on a host whose names keep their case.
            CheckMenuOrderKey(scanner, keyPath + name, userFolder + shown, commonFolder + shown,
                              compareFolders);
        }
    }
}

void CheckStartMenuOrder(TSectionContext& scanner) {
    const std::string userPrograms = ShellFolder(kHKeyCurrentUser, "Programs");
    const std::string commonPrograms = ShellFolder(kHKeyLocalMachine, "Common Programs");
    if (!SafeDirectoryExists(userPrograms) && !SafeDirectoryExists(commonPrograms)) return;
    const std::string base = kMenuOrder;
    const struct {
        const char* tree;
        bool compare;
    } trees[] = {{"Start Menu\\Programs\\", true},
                 {"Start Menu2\\Programs\\", false},
                 {"Favorites\\", false}};
    for (const auto& tree : trees) {
        if (scanner.ShouldStop()) return;
        scanner.StepProgress();
        CheckMenuOrderKey(scanner, base + tree.tree, userPrograms, commonPrograms, tree.compare);
    }
}

} // namespace tq
