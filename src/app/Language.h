#pragma once
// TLanguage: the translated texts that are not control captions, filled from a language
// file (an INI file in the Languages folder whose keys are numbers). The program holds one
// TLanguage; the main window, the backup window and Fix read it, and every scan copies the
// scanner's share of it (CleanerLanguage.h).

#include <span>
#include <string>
#include <string_view>

namespace tq {

class TFileTools;

struct TLanguage {
    std::string NotAvailableText;        // Misc 1
    std::string KeyEntryText;            // Cleaner 1: the entry of a whole-key row
    std::string IgnoredProblemTemplate;  // no key fills it: stays empty
    std::string MissingFileProblem;      // Cleaner 3, "{1}" = the file
    std::string ComClassProblem;         // Cleaner 4
    std::string InvalidEntryProblem;     // Cleaner 5
    std::string ComTypeLibProblem;       // Cleaner 10
    std::string ComProgIdProblem;        // Cleaner 11
    std::string ComAppIdProblem;         // Cleaner 13
    std::string FileTypeProblem;         // Cleaner 14
    std::string FontProblem;             // Cleaner 15
    std::string HelpFileProblem;         // Cleaner 16
    std::string AppPathProblem;          // Cleaner 17
    std::string UninstallProblem;        // Cleaner 18
    std::string SoftwareKeyProblem;      // Cleaner 19
    std::string SharedToolProblem;       // Cleaner 20
    std::string InstallerFolderProblem;  // Cleaner 21
    std::string ComProblem;              // Cleaner 22
    std::string HistoryListProblem;      // Cleaner 23: recent-file lists, run history
    std::string RemoveBackupsQuestion;   // Confirmations 1
    std::string TextFilesFilter;         // Misc 2
    std::string BackupDescriptionPrompt; // Misc 3
    std::string RestoreDoneOne;          // Backups 1
    std::string RestoreDoneMany;         // Backups 2
    std::string SelectItemCaption;       // Select menu 0
    std::string UnselectItemCaption;     // Select menu 5
    std::string ReportCaption;           // Reports 1
    std::string ScanSummary;             // Reports 2, "{1}" = seconds, "{2}" = rows
    std::string FixSummary;              // Reports 3, "{1}" = repaired, "{2}" = removed
    std::string RestorePointMade;        // Reports 4
    std::string RestorePointExisting;    // Reports 5, "{1}" = the existing point's date
    std::string RestorePointUnavailable; // Reports 6, "{1}" = why
    std::string RestorePointTurnedOff;   // Reports 7
    std::string OpenDocumentFailed;      // Misc 8, "{1}" = the document's path
    std::string VersionText;             // Misc 9, "{1}" = the program's version
    std::string ResultsListTitle;        // Misc 10: a saved result list's file name
    std::string FixProgressText;         // Info 5, "{1}" = rows done, "{2}" = rows checked
};

// Where one TLanguage field comes from.
struct TLanguageField {
    std::string TLanguage::*Field;
    std::string_view Section;
    std::string_view Key;
};
std::span<const TLanguageField> LanguageFields();

// Every section and key the program reads from a language file: the TLanguage fields and
// the captions of both windows. A language file must give all of them; a missing key
// empties the caption or text it sets.
struct TLanguageKey {
    std::string_view Section;
    std::string_view Key;
};
std::span<const TLanguageKey> LanguageFileKeys();

// Replaces every field of language by the file's values (ReadLanguageString: trimmed, cut
// at "//", "<br>" as a line break). A missing file, section or key gives an empty field.
void ReadLanguageTexts(TFileTools& tools, std::string_view languageFile, TLanguage& language);

} // namespace tq
