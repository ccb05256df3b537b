/*
 * Copies one scan's labels and problem texts from the loaded language into the scanner's
 * TCleanerLanguage, one field at a time, so the scanner never reads the language object itself.
 */
#include "app/CleanerLanguage.h"

namespace tq {

TCleanerLanguage MakeCleanerLanguage(const TLanguage& language) {
    TCleanerLanguage c;
    c.NotAvailableText = language.NotAvailableText;
    c.KeyEntryText = language.KeyEntryText;
    c.SeverityLevel1 = "1";
    c.SeverityLevel2 = "2";
    c.SeverityLevel3 = "3";
    c.SeverityLevel4 = "4";
    c.IgnoredProblemTemplate = language.IgnoredProblemTemplate;
    c.MissingFileProblem = language.MissingFileProblem;
    c.ComClassProblem = language.ComClassProblem;
    // ComProblem takes the generic invalid-entry text when the language leaves it empty; every
    // other problem text except the two below is copied as it is, empty or not.
    c.ComProblem = language.ComProblem.empty() ? language.InvalidEntryProblem : language.ComProblem;
    c.ComTypeLibProblem = language.ComTypeLibProblem;
    c.ComProgIdProblem = language.ComProgIdProblem;
    c.ComAppIdProblem = language.ComAppIdProblem;
    c.FileTypeProblem = language.FileTypeProblem;
    c.FontProblem = language.FontProblem;
    c.HelpFileProblem = language.HelpFileProblem;
    c.AppPathProblem = language.AppPathProblem;
    c.UninstallProblem = language.UninstallProblem;
    c.SoftwareKeyProblem = language.SoftwareKeyProblem;
    c.SharedToolProblem = language.SharedToolProblem;
    c.InvalidEntryProblem = language.InvalidEntryProblem;
    // InstallerFolderProblem must be settled before HistoryListProblem reads c's copy of it. With
    // both texts empty, the history text therefore ends up as InvalidEntryProblem, not as an empty
    // string.
    c.InstallerFolderProblem = language.InstallerFolderProblem.empty()
                                   ? language.InvalidEntryProblem
                                   : language.InstallerFolderProblem;
    c.HistoryListProblem = language.HistoryListProblem.empty() ? c.InstallerFolderProblem
                                                               : language.HistoryListProblem;
    return c;
}

} // namespace tq
