#include "backup/BackupSettings.h"

#include <charconv>
#include <cmath>
#include <string>

#include "files/IniFile.h"
#include "files/TextFunctions.h"

namespace tq {

namespace {

int ReadInteger(std::string_view file, std::string_view section, std::string_view key,
                int defaultValue) {
    const std::string text = Trim(ReadIniString(file, section, key));
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return defaultValue;
    return value;
}

// Round to nearest, halves to even (the default rounding mode).
int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TBackupSorting ReadBackupSorting(std::string_view settingsFile) {
    TBackupSorting sorting;
    sorting.Column = ReadInteger(settingsFile, "BSorting", "Column", sorting.Column);
    sorting.Direction = ReadInteger(settingsFile, "BSorting", "Direction", sorting.Direction);
    return sorting;
}

void WriteBackupSorting(std::string_view settingsFile, const TBackupSorting& sorting) {
    WriteIniString(settingsFile, "BSorting", "Column", std::to_string(sorting.Column));
    WriteIniString(settingsFile, "BSorting", "Direction", std::to_string(sorting.Direction));
}

TBackupColumnWidths ReadBackupColumnWidths(std::string_view settingsFile, int listWidth) {
    TBackupColumnWidths widths;
    widths.Description = ReadInteger(settingsFile, "Columns", "BackupForm0",
                                     RoundHalfEven((listWidth - 20) * 0.75) - 10);
    widths.Date = ReadInteger(settingsFile, "Columns", "BackupForm1",
                              RoundHalfEven((listWidth - 20) * 0.25) - 10);
    return widths;
}

void WriteBackupColumnWidths(std::string_view settingsFile, const TBackupColumnWidths& widths) {
    WriteIniString(settingsFile, "Columns", "BackupForm0", std::to_string(widths.Description));
    WriteIniString(settingsFile, "Columns", "BackupForm1", std::to_string(widths.Date));
}

} // namespace tq
