#include "scan/WineOwnEntries.h"

#include "platform/System.h"
#include "scan/WineInf.h"

namespace tq {
namespace {

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Read on first use; a static's first initialisation is safe from several scanner threads.
const TWineInfEntries& WineInfEntries() {
    static const TWineInfEntries entries = []() -> TWineInfEntries {
        try {
            const std::string folder = WineDataFolder();
            std::string text;
            if (folder.empty() || !platform::ReadWholeFile(folder + "\\wine.inf", text)) return {};
            return TWineInfEntries::Parse(text);
        } catch (...) {
            // Out of memory over a damaged file: the scan goes on as if Wine wrote nothing.
            return {};
        }
    }();
    return entries;
}

} // namespace

std::string DrivePathOfNtPath(std::string_view ntPath) {
    for (std::string_view prefix : {"\\??\\", "\\\\?\\"})
        if (ntPath.starts_with(prefix)) ntPath.remove_prefix(prefix.size());
    if (ntPath.size() < 3 || !IsDriveLetter(ntPath[0]) || ntPath[1] != ':' || ntPath[2] != '\\')
        return {};
    while (ntPath.size() > 3 && ntPath.back() == '\\')
        ntPath.remove_suffix(1);
    if (ntPath.size() == 3) ntPath.remove_suffix(1);
    return std::string(ntPath);
}

std::string WineDataFolder() {
    if (!platform::RunningUnderWine()) return {};
    return DrivePathOfNtPath(platform::GetEnvironmentVariableText("WINEDATADIR"));
}

bool IsWineOwnItem(std::string_view key, std::string_view entry, bool wholeKey) {
    const TWineInfEntries& entries = WineInfEntries();
    if (entries.Empty()) return false;
    return wholeKey ? entries.WritesKey(key) : entries.WritesValue(key, entry);
}

} // namespace tq
