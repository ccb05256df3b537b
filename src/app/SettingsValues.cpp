/*
 * Stores list column widths in the settings file's "Columns" section under the form name plus the
 * column index, along with the DPI they were saved at under the form name plus "Dpi". Reading
 * starts from defaults split from the list width, then scales each saved width from the saved DPI
 * to the current one.
 */
#include "app/SettingsValues.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "files/IniFile.h"

namespace tq {

// std::nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4.
int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

TColumnDefaults MainFormColumnDefaults() {
    static constexpr double kShares[] = {0.5, 0.2, 0.3};
    return {kShares, 30, 20};
}

int ScaleToDpi(int size, int fromDpi, int toDpi) {
    // A zero DPI (nothing saved) leaves the size as it is; otherwise 100 at 96 becomes 150 at 144.
    if (fromDpi <= 0 || toDpi <= 0 || fromDpi == toDpi) return size;
    return RoundHalfEven(static_cast<double>(size) * toDpi / fromDpi);
}

std::vector<int> DefaultColumnWidths(const TColumnDefaults& defaults, int listWidth) {
    std::vector<int> widths;
    for (const double share : defaults.Shares)
        widths.push_back(RoundHalfEven((listWidth - defaults.Reserve) * share) - defaults.Less);
    return widths;
}

std::vector<int> ReadColumnWidths(std::string_view settingsFile, std::string_view formName,
                                  const TColumnDefaults& defaults, int listWidth, int dpi) {
    std::vector<int> widths = DefaultColumnWidths(defaults, listWidth);
    const int savedDpi = ReadColumnsDpi(settingsFile, formName);
    for (size_t i = 0; i < widths.size(); ++i) {
        const std::string key = std::string(formName) + std::to_string(i);
        // A missing or empty entry keeps the unscaled default for that column.
        if (ReadIniString(settingsFile, "Columns", key).empty()) continue;
        widths[i] =
            ScaleToDpi(ReadIniInteger(settingsFile, "Columns", key, widths[i]), savedDpi, dpi);
    }
    return widths;
}

bool HasSavedColumnWidths(std::string_view settingsFile, std::string_view formName) {
    // Only column 0 is checked.
    return !ReadIniString(settingsFile, "Columns", std::string(formName) + "0").empty();
}

void WriteColumnWidths(std::string_view settingsFile, std::string_view formName,
                       std::span<const int> widths, int dpi) {
    for (size_t i = 0; i < widths.size(); ++i)
        WriteIniString(settingsFile, "Columns", std::string(formName) + std::to_string(i),
                       std::to_string(widths[i]));
    // A dpi of 0 writes no DPI entry, so a later read does not scale these widths.
    if (dpi > 0) WriteColumnsDpi(settingsFile, formName, dpi);
}

int ReadColumnsDpi(std::string_view settingsFile, std::string_view formName) {
    // A negative stored value becomes 0, which ScaleToDpi takes as no scaling.
    return std::max(0, ReadIniInteger(settingsFile, "Columns", std::string(formName) + "Dpi", 0));
}

void WriteColumnsDpi(std::string_view settingsFile, std::string_view formName, int dpi) {
    WriteIniString(settingsFile, "Columns", std::string(formName) + "Dpi", std::to_string(dpi));
}

} // namespace tq
