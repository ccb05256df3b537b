/*
 * Reads and writes the backup manager's sort order and column widths as INI keys in the settings
 * file, through ReadIniInteger and WriteIniString. Reads fall back to the struct defaults for
 * sorting, and for widths to values derived from the list's width.
 */
#include "backup/BackupSettings.h"

#include <cmath>
#include <string>

#include "files/IniFile.h"

namespace tq {

namespace {

// Round to nearest, halves to even (the default rounding mode).
int RoundHalfEven(double value) {
    // std::nearbyint follows the current floating-point rounding mode, which is
    // round-to-nearest-even by default: 2.5 gives 2, 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TBackupSorting ReadBackupSorting(std::string_view settingsFile) {
    TBackupSorting sorting;
    sorting.Column = ReadIniInteger(settingsFile, "BSorting", "Column", sorting.Column);
    sorting.Direction = ReadIniInteger(settingsFile, "BSorting", "Direction", sorting.Direction);
    return sorting;
}

void WriteBackupSorting(std::string_view settingsFile, const TBackupSorting& sorting) {
    WriteIniString(settingsFile, "BSorting", "Column", std::to_string(sorting.Column));
    WriteIniString(settingsFile, "BSorting", "Direction", std::to_string(sorting.Direction));
}

TBackupColumnWidths ReadBackupColumnWidths(std::string_view settingsFile, int listWidth) {
    TBackupColumnWidths widths;
    // Example: listWidth 420 leaves 400, so 300 - 10 = 290 and 100 - 10 = 90. listWidth 30 leaves
    // 10: 7.5 rounds to 8 and gives -2, and 2.5 rounds to 2 and gives -8.
    widths.Description = ReadIniInteger(settingsFile, "Columns", "BackupForm0",
                                        RoundHalfEven((listWidth - 20) * 0.75) - 10);
    widths.Date = ReadIniInteger(settingsFile, "Columns", "BackupForm1",
                                 RoundHalfEven((listWidth - 20) * 0.25) - 10);
    return widths;
}

void WriteBackupColumnWidths(std::string_view settingsFile, const TBackupColumnWidths& widths) {
    WriteIniString(settingsFile, "Columns", "BackupForm0", std::to_string(widths.Description));
    WriteIniString(settingsFile, "Columns", "BackupForm1", std::to_string(widths.Date));
}

} // namespace tq
