#include "scan/sections/Fonts.h"

#include <vector>

#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "scan/ScanDates.h"
#include "scan/SectionContext.h"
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

// The font's file under any of the names it may go by. Relative names are only looked for
// in the Fonts folder: they say nothing about the scanner's current folder.
bool FontFileExists(const std::string& folder, const std::string& file, const std::string& name) {
    for (const char* ext : {"", ".fon", ".ttf"}) {
        if (SafeFileExists(folder + file + ext) || SafeFileExists(file + ext)) return true;
    }
    return SafeFileExists(folder + name) || SafeFileExists(name);
}

} // namespace

// No stop test: reports after a stop are dropped by ReportInvalidItem.
void CheckFontKey(TSectionContext& scanner, RegKey root, const std::string& keyPath,
                  const std::string& fontsFolder) {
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
        if (FontFileExists(fontsFolder, file, name)) continue;
        scanner.ReportInvalidItem(registry.FullPath(), name, file,
                                  KeyDate(scanner.Options, registry), pcFont, std::string(), false);
    }
}

void CheckFonts(TSectionContext& scanner) {
    const std::string fontsFolder = platform::WindowsFolder() + "\\Fonts\\";
    if (!SafeDirectoryExists(fontsFolder)) return;
    // 64-bit Windows shares the machine's font key between its two registry views (the
    // WOW6432Node twin is a link to it): one reading covers programs of both kinds.
    const std::string ntFonts = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    CheckFontKey(scanner, kHKeyLocalMachine, ntFonts, fontsFolder);
    CheckFontKey(scanner, kHKeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts",
                 fontsFolder);
    // Fonts installed for the current user only (their values hold full paths).
    CheckFontKey(scanner, kHKeyCurrentUser, ntFonts, fontsFolder);
}

} // namespace tq
