#pragma once
// The backup manager window's keys in Settings.dat: the widths of its two columns
// ("Columns" / "BackupForm0", "BackupForm1") and the sorting last chosen ("BSorting" /
// "Column", "Direction"). A stored value that is not a whole number counts as missing.

#include <string_view>

namespace tq {

struct TBackupSorting {
    int Column = 1;     // the Date column
    int Direction = -1; // as the list sorter reports it
};

struct TBackupColumnWidths {
    int Description = 0;
    int Date = 0;
};

TBackupSorting ReadBackupSorting(std::string_view settingsFile);
void WriteBackupSorting(std::string_view settingsFile, const TBackupSorting& sorting);

// Stored widths, or by default three quarters and one quarter of (listWidth - 20), each
// rounded to the nearest integer (halves to even) and less 10.
TBackupColumnWidths ReadBackupColumnWidths(std::string_view settingsFile, int listWidth);
void WriteBackupColumnWidths(std::string_view settingsFile, const TBackupColumnWidths& widths);

} // namespace tq
