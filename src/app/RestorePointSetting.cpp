/*
 * Reads and writes the Fix/RestorePoint switch in a settings file, and turns a restore-point
 * report into the Fix summary line by filling the language's placeholder texts.
 */
#include "app/RestorePointSetting.h"

#include "app/Language.h"
#include "files/IniFile.h"
#include "files/TextFunctions.h"
#include "scan/ScanDates.h"

namespace tq {

namespace {

constexpr std::string_view kSection = "Fix";
constexpr std::string_view kKey = "RestorePoint";

} // namespace

bool RestorePointWanted(std::string_view settingsFile) {
    // The default of 1 keeps the switch on when the key is absent; only a stored 0 turns it off.
    return ReadIniInteger(settingsFile, kSection, kKey, 1) != 0;
}

void SetRestorePointWanted(std::string_view settingsFile, bool wanted) {
    WriteIniString(settingsFile, kSection, kKey, wanted ? "1" : "0");
}

std::string RestorePointSummary(const TRestorePointReport& report, const TLanguage& language) {
    switch (report.State) {
    case TRestorePointState::NotAsked:
        return {};
    case TRestorePointState::TurnedOff:
        return language.RestorePointTurnedOff;
    case TRestorePointState::Made:
        return language.RestorePointMade;
    case TRestorePointState::Existing:
        return FormatPlaceholders(
            language.RestorePointExisting,
            report.ExistingCreated != 0
                ? FormatDateTimeText(report.ExistingCreated, "yyyy-mm-dd hh:nn")
                : std::string("?"));
    case TRestorePointState::Unavailable:
        return FormatPlaceholders(language.RestorePointUnavailable, report.Reason);
    }
    // Reached only for a state outside the enumeration.
    return {};
}

} // namespace tq
