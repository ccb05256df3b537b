/*
 * Maps each translated text of TLanguage to its section and key in a language file, and fills a
 * TLanguage from such a file. kFields drives ReadLanguageTexts through pointers to members.
 * kFileKeys is a separate flat list of every section and key the program reads, captions included.
 * Each kFields pair also appears in kFileKeys, so both tables must change together when a text is
 * added. Both spans refer to static arrays and stay valid for the program's lifetime.
 */
#include "app/Language.h"

#include "files/FileTools.h"

namespace tq {
namespace {

using L = TLanguage;

// Each entry pairs a TLanguage member pointer with its section and key. IgnoredProblemTemplate has
// no entry, so it is never filled. The order of entries does not matter, since every entry is
// read.
constexpr TLanguageField kFields[] = {
    {&L::NotAvailableText, "Misc", "1"},
    {&L::KeyEntryText, "Cleaner", "1"},
    {&L::MissingFileProblem, "Cleaner", "3"},
    {&L::ComClassProblem, "Cleaner", "4"},
    {&L::InvalidEntryProblem, "Cleaner", "5"},
    {&L::ComTypeLibProblem, "Cleaner", "10"},
    {&L::ComProgIdProblem, "Cleaner", "11"},
    {&L::ComAppIdProblem, "Cleaner", "13"},
    {&L::FileTypeProblem, "Cleaner", "14"},
    {&L::FontProblem, "Cleaner", "15"},
    {&L::HelpFileProblem, "Cleaner", "16"},
    {&L::AppPathProblem, "Cleaner", "17"},
    {&L::UninstallProblem, "Cleaner", "18"},
    {&L::SoftwareKeyProblem, "Cleaner", "19"},
    {&L::SharedToolProblem, "Cleaner", "20"},
    {&L::InstallerFolderProblem, "Cleaner", "21"},
    {&L::ComProblem, "Cleaner", "22"},
    {&L::HistoryListProblem, "Cleaner", "23"},
    {&L::RemoveBackupsQuestion, "Confirmations", "1"},
    {&L::TextFilesFilter, "Misc", "2"},
    {&L::BackupDescriptionPrompt, "Misc", "3"},
    {&L::RestoreDoneOne, "Backups", "1"},
    {&L::RestoreDoneMany, "Backups", "2"},
    {&L::SelectItemCaption, "Select menu", "0"},
    {&L::UnselectItemCaption, "Select menu", "5"},
    {&L::ReportCaption, "Reports", "1"},
    {&L::ScanSummary, "Reports", "2"},
    {&L::FixSummary, "Reports", "3"},
    {&L::RestorePointMade, "Reports", "4"},
    {&L::RestorePointExisting, "Reports", "5"},
    {&L::RestorePointUnavailable, "Reports", "6"},
    {&L::RestorePointTurnedOff, "Reports", "7"},
    {&L::OpenDocumentFailed, "Misc", "8"},
    {&L::VersionText, "Misc", "9"},
    {&L::ResultsListTitle, "Misc", "10"},
    {&L::FixProgressText, "Info", "5"},
};

// Besides the kFields pairs, this list holds the window captions (Header, Columns, Buttons, the
// menus and others), which have no TLanguage field. ReadLanguageTexts reads nothing from this
// list.
constexpr TLanguageKey kFileKeys[] = {
    {"Header", "Language"},  {"Header", "Language2"}, {"Columns", "0"},
    {"Columns", "1"},        {"Columns", "2"},        {"Columns", "3"},
    {"Columns", "4"},        {"InfoPanel", "1"},      {"InfoPanel", "2"},
    {"Confirmations", "1"},  {"Info", "1"},           {"Info", "2"},
    {"Info", "3"},           {"Info", "4"},           {"Buttons", "1"},
    {"Buttons", "2"},        {"Buttons", "3"},        {"Buttons", "4"},
    {"Buttons", "5"},        {"Buttons", "6"},        {"Buttons", "7"},
    {"Buttons", "8"},        {"Buttons", "9"},        {"Buttons", "10"},
    {"Cleaner mode", "0"},   {"Cleaner mode", "1"},   {"Cleaner mode", "2"},
    {"Cleaner status", "1"}, {"Cleaner status", "2"}, {"Cleaner status", "3"},
    {"Misc", "1"},           {"Misc", "2"},           {"Misc", "3"},
    {"Misc", "4"},           {"Misc", "5"},           {"Misc", "6"},
    {"Misc", "7"},           {"Cleaner", "1"},        {"Cleaner", "3"},
    {"Cleaner", "4"},        {"Cleaner", "5"},        {"Cleaner", "10"},
    {"Cleaner", "11"},       {"Cleaner", "13"},       {"Cleaner", "14"},
    {"Cleaner", "15"},       {"Cleaner", "16"},       {"Cleaner", "17"},
    {"Cleaner", "18"},       {"Cleaner", "19"},       {"Cleaner", "20"},
    {"Cleaner", "21"},       {"Cleaner", "22"},       {"Cleaner", "23"},
    {"Backups", "1"},        {"Backups", "2"},        {"Reports", "1"},
    {"Reports", "2"},        {"Reports", "3"},        {"Select menu", "0"},
    {"Select menu", "1"},    {"Select menu", "2"},    {"Select menu", "3"},
    {"Select menu", "4"},    {"Select menu", "5"},    {"File menu", "0"},
    {"File menu", "1"},      {"File menu", "2"},      {"Help menu", "0"},
    {"Help menu", "1"},      {"Help menu", "2"},      {"Help menu", "3"},
    {"Reports", "4"},        {"Reports", "5"},        {"Reports", "6"},
    {"Reports", "7"},        {"Options menu", "0"},   {"Options menu", "1"},
    {"Help menu", "4"},      {"Misc", "8"},           {"Misc", "9"},
    {"Misc", "10"},          {"Info", "5"},
};

} // namespace

// The span views the constexpr array directly, so no copy is made and the entries cannot be
// changed through it.
std::span<const TLanguageField> LanguageFields() {
    return kFields;
}

std::span<const TLanguageKey> LanguageFileKeys() {
    return kFileKeys;
}

void ReadLanguageTexts(TFileTools& tools, std::string_view languageFile, TLanguage& language) {
    // Resetting first clears the fields that have no entry and drops every text of a previously
    // loaded language before the loop assigns each mapped field.
    language = TLanguage{};
    for (const TLanguageField& field : kFields)
        language.*field.Field = tools.ReadLanguageString(languageFile, field.Section, field.Key);
}

} // namespace tq
