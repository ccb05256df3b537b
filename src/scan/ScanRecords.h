#pragma once
// The plain records a scanner is given (TScanOptions, TCleanerLanguage) and the ones it
// hands out (TNewItem) or collects before reporting (TInvalidItem). All are passed by value.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/RegistryTypes.h"

namespace tq {

class TFileAttributeMemo;

using TStringList = std::vector<std::string>;

// Problem codes a section reports with (each chooses a problem text and a severity).
enum TProblemCode : std::int32_t {
    pcUninstall = 101,
    pcMissingFile = 102,
    pcAppPath = 103,
    pcFileType = 104,
    pcFont = 105,
    pcCom = 106,
    pcHelpFile = 107,
    pcStartMenuOrder = 108,
    pcApplication = 109,
    pcSharedTool = 110,
    pcSoftwareKey = 111,
    pcInstallerFolder = 112,
};

// Options of one scanner. The defaults are what the main window sets, except Section.
struct TScanOptions {
    // 1 to 16, or -1 to walk CustomRoot.
    std::int32_t Section = 0;
    // Deliver ignore-listed items marked as ignored instead of dropping them.
    bool ReportIgnored = false;
    bool IdlePriority = true;
    // False runs the section body on the main thread through Synchronize.
    bool RunInThread = true;
    bool SkipHistoryLists = false;
    bool ReadKeyDates = false;
    // 0 key shown unchanged, 1 root name shortened, 2 root and common words shortened.
    std::int32_t KeyAbbreviation = 2;
    // Copied by the scanner; the caller keeps its lists. Null means no list.
    const TStringList* IgnoreList = nullptr;
    const TStringList* ExtraRules = nullptr;
    // Date-time format of an item's date; empty: short date followed by long time.
    std::string DateFormat;
    std::string CustomRoot;
    bool SkipSettingsKeys = true;
    // Deliver only items carrying the test-data marker.
    bool TestDataMode = false;
    // The file system answers shared by the scanners of one scan; null: each scanner
    // remembers its own.
    std::shared_ptr<TFileAttributeMemo> FileAnswers;
};

// The translated texts a scanner needs (copied into each scanner with SetLanguage).
struct TCleanerLanguage {
    std::string NotAvailableText;
    std::string KeyEntryText;
    std::string SeverityLevel1;
    std::string SeverityLevel2;
    std::string SeverityLevel3;
    std::string SeverityLevel4;
    std::string IgnoredProblemTemplate;
    std::string MissingFileProblem;
    std::string ComClassProblem;
    std::string ComProblem;
    std::string ComTypeLibProblem;
    std::string ComProgIdProblem;
    std::string ComAppIdProblem;
    std::string FileTypeProblem;
    std::string FontProblem;
    std::string HelpFileProblem;
    std::string AppPathProblem;
    std::string UninstallProblem;
    std::string SoftwareKeyProblem;
    std::string SharedToolProblem;
    std::string InvalidEntryProblem;
    std::string InstallerFolderProblem;
    std::string HistoryListProblem; // given as detail with the installer-folder code
};

// One reported problem as the main window receives it.
//
// The texts above the line are for showing: trimmed and cleaned, so "Name " and "Name" look
// alike. The fields below it are hidden and exact: the key and value the problem was found
// under, as the registry names them. Fix, its backup and the "unchanged since" check use
// only those (a key name may hold any character but a backslash, a value name any at all).
struct TNewItem {
    std::string DisplayKey; // Key as shown (abbreviated by KeyAbbreviation)
    std::string Key;        // full path from the root's long name, no trailing backslash
    std::string Entry;      // value name, "@" for the default value, KeyEntryText for a key
    std::string Problem;
    std::string Spare;     // never filled
    std::string SourceKey; // the same text as Key
    std::string DateText;  // local last-write time, or NotAvailableText
    std::string Data;      // first line of the data (" ..." when cut), or NotAvailableText
    bool Ignored = false;
    std::string Severity; // SeverityLevel1 .. SeverityLevel4
    // ---- hidden, exact ----
    // The root's long name, a backslash and the key's path exactly (no trailing backslash).
    std::string ExactKey;
    // The value's name exactly ("" is the default value); empty for a whole-key row.
    std::string ExactEntry;
    // The row stands for the whole key (and everything below it), not for one value.
    bool WholeKey = false;
    // The problem code the section reported (TProblemCode); the Problem text is made of it.
    std::int32_t ProblemCode = 0;
    // The section whose scanner reported the row (1 to 16, -1 for a --root walk).
    std::int32_t Section = 0;
    // Why the row is listed: what was tested and the answer, and the rule that applied.
    // A row that stands for several findings has one line ("\n"-separated) for each.
    std::string Evidence;
    // The row's number in its scan (given by the scan's row folding; 0 before).
    std::uint64_t RowId = 0;
};

// What makes two rows the same row: every shown text and the exact names, case folded
// (sections 2 and 4 both see the current user's hive and report its findings alike).
std::string FindingIdentity(const TNewItem& item);

// What makes two findings one registry item: the exact key (as the reporter names items,
// see TItemNames) and, for a value, its exact name; case folded.
std::string ItemIdentity(const TNewItem& item);

// A finding collected before it is reported (the COM section gathers these first).
struct TInvalidItem {
    RegKey RootKey = kNoKey;
    std::string Key; // below RootKey
    std::string Entry;
    std::string Data;
    double Date = 0; // days since 1899-12-30
    std::string Problem;
    std::int32_t Marker = 0;
};

} // namespace tq
