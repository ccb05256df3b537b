/*
 * Helpers the sections share: they build the 32-bit view path of a Software key, look up a program
 * named without a path in the System and Windows folders, and report a whole key through
 * ReportInvalidItem.
 */
#include "scan/sections/SectionHelpers.h"

#include "files/FileExistence.h"
#include "files/FileSystemView.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "scan/SectionContext.h"
#include "scan/ScanDates.h"

namespace tq {

std::string Wow32Path(std::string_view softwarePath) {
    // The first nine characters are replaced without checking that they read "Software\":
    // "Software\Microsoft\Shared Tools" becomes "Software\WOW6432Node\Microsoft\Shared Tools". A
    // shorter path makes substr throw.
    constexpr std::string_view kSoftware = "Software\\";
    return std::string(kSoftware) + "WOW6432Node\\" +
           std::string(softwarePath.substr(kSoftware.size()));
}

bool ProgramFoundWithoutPath(const std::string& name) {
    if (name.empty()) return false;
    const std::string windows = platform::WindowsFolder();
    const TFileSystemView view = TFileSystemView::OfThisMachine();
    const bool hasExtension = name.find('.') != std::string::npos;
    for (const std::string& folder : {windows + "\\System32\\", windows + "\\"})
        for (const char* extension : {"", ".exe", ".com", ".bat", ".cmd"}) {
            // A name with a dot is tried only as given. "cmd" tries System32\cmd, cmd.exe,
            // cmd.com, cmd.bat and cmd.cmd, then the same in the Windows folder.
            if (hasExtension && *extension != '\0') break;
            const std::string path = folder + name + extension;
            if (SafeFileExists(path)) return true;
            const std::string other = view.CounterpartOf(path);
            if (!other.empty() && SafeFileExists(other)) return true;
        }
    return false;
}

void ReportWholeKey(TSectionContext& scanner, const std::string& key, double date,
                    std::int32_t code, const std::string& evidence) {
    const std::string& whole = scanner.Language.KeyEntryText;
    scanner.ReportInvalidItem(key, whole, whole, date, code, std::string(), false, evidence);
}

} // namespace tq
