#include "scan/sections/Fonts.h"

#include <vector>

#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "scan/ScanDates.h"
#include "scan/SectionContext.h"
#include "scan/WineOwnEntries.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {
namespace {

// Fonts that some systems register without ever shipping the file.
constexpr const char* kNeverReported[] = {"albr55w.ttf", "albr56w.ttf", "albr65w.ttf",
                                          "albr85w.ttf"};

bool IsNeverReported(const std::string& file) {
    const std::string lower = AsciiLowerCase(file);
    for (const char* name : kNeverReported)
        if (std::string_view(name).find(lower) != std::string_view::npos) return true;
    return false;
}

bool IsBareName(const std::string& file) {
    return file.find_first_of("\\/:") == std::string::npos;
}

} // namespace

// The font's file under any of the names it may go by. Relative names are only looked for
// in the font folders: they say nothing about the scanner's current folder.
bool FontFileFound(const TFontFolders& folders, const std::string& file, const std::string& name) {
    // Wine registers its own bitmap fonts by bare file name and, like Windows, looks for
    // such a name in the Fonts folder first, then in its data folder.
    const bool wineData = !folders.WineData.empty() && IsBareName(file);
    for (const char* ext : {"", ".fon", ".ttf"}) {
        if (SafeFileExists(folders.Windows + file + ext) || SafeFileExists(file + ext)) return true;
        if (wineData && SafeFileExists(folders.WineData + file + ext)) return true;
    }
    return SafeFileExists(folders.Windows + name) || SafeFileExists(name);
}

bool IsWineBitmapFont(const TFontFolders& folders, RegKey root, const std::string& file) {
    return !folders.WineData.empty() && root == kHKeyLocalMachine && IsBareName(file) &&
           AsciiLowerCase(file).ends_with(".fon");
}

// No stop test: reports after a stop are dropped by ReportInvalidItem.
void CheckFontKey(TSectionContext& scanner, RegKey root, const std::string& keyPath,
                  const TFontFolders& folders) {
    TFastRegistry registry;
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(keyPath)) return;
    std::vector<std::string> names;
    registry.GetValueNames(names);
    for (const std::string& name : names) {
        if (scanner.ShouldStop()) return;
        if (name.empty()) continue;
        const std::string file = Trim(registry.ReadString(name));
        if (file.empty() || IsNeverReported(file)) continue;
        // A font on a network share (\\server\share\...) is not judged: the existence tests
        // take drive paths only, and a scan never waits for a server, as the whole-hive
        // sections leave network paths alone.
        if (file.starts_with("\\\\")) continue;
        if (FontFileFound(folders, file, name) || IsWineBitmapFont(folders, root, file)) continue;
        scanner.ReportInvalidItem(registry.FullPath(), name, file,
                                  KeyDate(scanner.Options, registry), pcFont, std::string(), false);
    }
}

void CheckFonts(TSectionContext& scanner) {
    TFontFolders folders;
    folders.Windows = platform::WindowsFolder() + "\\Fonts\\";
    if (!SafeDirectoryExists(folders.Windows)) return;
    if (const std::string wine = WineDataFolder(); !wine.empty())
        folders.WineData = wine + "\\fonts\\";
    // 64-bit Windows shares the machine's font key between its two registry views (the
    // WOW6432Node twin is a link to it): one reading covers programs of both kinds.
    const std::string ntFonts = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    CheckFontKey(scanner, kHKeyLocalMachine, ntFonts, folders);
    CheckFontKey(scanner, kHKeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts",
                 folders);
    // Fonts installed for the current user only (their values hold full paths).
    CheckFontKey(scanner, kHKeyCurrentUser, ntFonts, folders);
}

} // namespace tq
