#pragma once
// The scanner's texts of one scan, taken from the loaded language.

#include "app/Language.h"
#include "scan/ScanRecords.h"

namespace tq {

// Field by field from language; the severity texts are the digits "1" to "4" (never
// translated); ComProblem and InstallerFolderProblem fall back to InvalidEntryProblem when
// the file leaves them empty, and HistoryListProblem to the installer-folder text.
TCleanerLanguage MakeCleanerLanguage(const TLanguage& language);

} // namespace tq
