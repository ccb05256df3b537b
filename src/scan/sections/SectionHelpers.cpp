#include "scan/sections/SectionHelpers.h"

#include "registry/FastRegistry.h"
#include "scan/SectionContext.h"
#include "scan/ScanDates.h"

namespace tq {

std::string Wow32Path(std::string_view softwarePath) {
    constexpr std::string_view kSoftware = "Software\\";
    return std::string(kSoftware) + "WOW6432Node\\" +
           std::string(softwarePath.substr(kSoftware.size()));
}

void ReportWholeKey(TSectionContext& scanner, const std::string& key, double date,
                    std::int32_t code) {
    const std::string& whole = scanner.Language.KeyEntryText;
    scanner.ReportInvalidItem(key, whole, whole, date, code, std::string(), false);
}

} // namespace tq
