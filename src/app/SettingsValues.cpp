#include "app/SettingsValues.h"

#include <cmath>
#include <string>

#include "files/IniFile.h"

namespace tq {

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

TColumnDefaults MainFormColumnDefaults() {
    static constexpr double kShares[] = {0.5, 0.2, 0.3};
    return {kShares, 30, 20};
}

std::vector<int> ReadColumnWidths(std::string_view settingsFile, std::string_view formName,
                                  const TColumnDefaults& defaults, int listWidth) {
    std::vector<int> widths;
    for (size_t i = 0; i < defaults.Shares.size(); ++i) {
        const int fallback =
            RoundHalfEven((listWidth - defaults.Reserve) * defaults.Shares[i]) - defaults.Less;
        widths.push_back(ReadIniInteger(settingsFile, "Columns",
                                        std::string(formName) + std::to_string(i), fallback));
    }
    return widths;
}

void WriteColumnWidths(std::string_view settingsFile, std::string_view formName,
                       std::span<const int> widths) {
    for (size_t i = 0; i < widths.size(); ++i)
        WriteIniString(settingsFile, "Columns", std::string(formName) + std::to_string(i),
                       std::to_string(widths[i]));
}

} // namespace tq
