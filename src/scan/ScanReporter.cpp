
/*
 * Turns a section's raw findings into shown rows. ReportInvalidItem records the exact key and
 * value names and hands them to ReportExact. ReportExact trims the names, filters them (test data,
 * history lists, built-in and Wine exclusions, ignore list, extra and exact rules, system COM
 * items) and builds the texts. Finish cleans the texts and passes the row to the Deliver callback.
 * Each stage checks the shared stop flag first. The ignore and extra-rule lists are the reporter's
 * own copies, set up in the constructor.
 */
#include <algorithm>

#include "platform/CaseFold.h"
#include "platform/System.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "registry/RegistryPaths.h"
#include "scan/BuiltInExclusions.h"
#include "scan/FilterTables.h"
#include "scan/ScanReporter.h"
#include "scan/ScanDates.h"
#include "scan/WineOwnEntries.h"

namespace tq {
namespace {

using filter_tables::ComSystemPrefixes;
using filter_tables::ComSystemWords;
using filter_tables::HistoryListWords;
using filter_tables::kTestDataMarker;

bool ContainsText(std::string_view hay, std::string_view needle) {
    // TextPos reports a position above zero when the needle is found.
    return TextPos(needle, hay) > 0;
}

bool ContainsAnyText(std::string_view hay, std::span<const std::string_view> needles) {
    for (std::string_view n : needles)
        if (ContainsText(hay, n)) return true;
    return false;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && TextEquals(text.substr(0, prefix.size()), prefix);
}

// Problem code -> problem text and severity level (0..3).
struct TProblemRow {
    std::int32_t Code;
    std::string TCleanerLanguage::*Text;
    int Level;
};

// Each code maps to the member holding its text and to a level from 0 to 3; SeverityText turns
// level n into SeverityLevel(n+1).
constexpr TProblemRow kProblemRows[] = {
    {pcUninstall, &TCleanerLanguage::UninstallProblem, 2},
    {pcMissingFile, &TCleanerLanguage::MissingFileProblem, 3}, // "{1}" = the missing file
    {pcAppPath, &TCleanerLanguage::AppPathProblem, 2},
    {pcFileType, &TCleanerLanguage::FileTypeProblem, 2},
    {pcFont, &TCleanerLanguage::FontProblem, 2},
    {pcCom, &TCleanerLanguage::ComProblem, 2}, // the detail text when there is one
    {pcHelpFile, &TCleanerLanguage::HelpFileProblem, 2},
    {pcStartMenuOrder, &TCleanerLanguage::InvalidEntryProblem, 1},
    {pcApplication, &TCleanerLanguage::InvalidEntryProblem, 2},
    {pcSharedTool, &TCleanerLanguage::SharedToolProblem, 1},
    {pcSoftwareKey, &TCleanerLanguage::SoftwareKeyProblem, 1},
    {pcInstallerFolder, &TCleanerLanguage::InstallerFolderProblem, 0}, // or the detail text
};

void ProblemFor(const TCleanerLanguage& language, std::int32_t code, const std::string& detail,
                std::string& problem, int& level) {
    // Linear search over the table. A code that is not listed gets a fixed internal-error text at
    // level 0.
    for (const TProblemRow& row : kProblemRows) {
        if (row.Code != code) continue;
        level = row.Level;
        // Only a missing-file problem puts the detail into the text's placeholder; the COM and
        // installer-folder codes use a non-empty detail as the whole text.
        if (code == pcMissingFile)
            problem = FormatPlaceholders(language.*row.Text, detail);
        else if ((code == pcCom || code == pcInstallerFolder) && !detail.empty())
            problem = detail;
        else
            problem = language.*row.Text;
        return;
    }
    problem = "Internal error 091";
    level = 0;
}

const std::string& SeverityText(const TCleanerLanguage& language, int level) {
    switch (level) {
    case 1:
        return language.SeverityLevel2;
    case 2:
        return language.SeverityLevel3;
    case 3:
        return language.SeverityLevel4;
    // Level 0, and any level outside 1..3, gives the lowest severity text.
    default:
        return language.SeverityLevel1;
    }
}

// Items of problem code 106 that belong to the system itself.
bool IsSystemComponentItem(const std::string& key, const std::string& entry,
                           const std::string& data) {
    for (std::string_view prefix : ComSystemPrefixes())
        if (StartsWithText(key, prefix) || StartsWithText(entry, prefix) ||
            StartsWithText(data, prefix))
            return true;
    // Prefixes are tested on each name alone; the words are searched in one joined "key\entry :
    // data" text.
    return ContainsAnyText(key + "\\" + entry + " : " + data, ComSystemWords());
}

} // namespace

TScanReporter::TScanReporter(const TScanOptions& options, const std::atomic<bool>& stop)
    : options_(options), stop_(stop) {
    // The caller's lists are copied, and the option pointers are turned to these copies, so the
    // scan never reads the caller's lists again.
    if (options.IgnoreList) ignoreList_ = *options.IgnoreList;
    if (options.ExtraRules) extraRules_ = *options.ExtraRules;
    options_.IgnoreList = &ignoreList_;
    options_.ExtraRules = &extraRules_;
}

double TScanReporter::UtcToLocalDate(double utc) {
    // The zone is read afresh on each call. A mode other than standard or daylight leaves the date
    // unchanged.
    const platform::TimeZoneInfo zone = platform::CurrentTimeZone();
    TTimeZoneState state = TTimeZoneState::Unknown;
    if (zone.mode == platform::TimeZoneMode::Standard) state = TTimeZoneState::Standard;
    if (zone.mode == platform::TimeZoneMode::Daylight) state = TTimeZoneState::Daylight;
    return UtcToLocalDateWith(utc, state, zone.bias, zone.daylightBias);
}

void TScanReporter::SetUsersTwin(std::string path) {
    usersTwin_ = std::move(path);
    // An empty path clears the stored twin but does not reset the names already given to names_.
    if (!usersTwin_.empty()) names_.SetCurrentUser(usersTwin_);
}

void TScanReporter::ReportInvalidItem(std::string Key, std::string Entry, std::string Data,
                                      double Date, std::int32_t Code, const std::string& Detail,
                                      bool Nested, const std::string& Evidence) {
    // The names exactly as the section found them, before anything is trimmed for showing:
    // the key without its one trailing separator, the value's name as it is ("" is the
    // default value). A whole-key report is told by its marker standing exactly as entry
    // and data, so a value named like the marker, or like it with a blank more, is a value.
    TExactReport exact;
    exact.Key = Key;
    // Only one trailing separator is removed, so a key ending in two keeps one.
    if (!exact.Key.empty() && exact.Key.back() == '\\') exact.Key.pop_back();
    // Every section names the item alike, whichever of its names it found it under.
    if (!Stopping()) names_.Rename(exact.Key, Key);
    exact.WholeKey = !language_.KeyEntryText.empty() && Entry == language_.KeyEntryText &&
                     Data == language_.KeyEntryText;
    if (!exact.WholeKey) exact.Entry = Entry;
    ReportExact(exact, std::move(Key), std::move(Entry), std::move(Data), Date, Code, Detail,
                Nested, Evidence);
}

void TScanReporter::ReportExact(const TExactReport& exact, std::string Key, std::string Entry,
                                std::string Data, double Date, std::int32_t Code,
                                const std::string& Detail, bool Nested,
                                const std::string& Evidence) {
    // Nothing is built without a Deliver callback; an empty key is dropped as well.
    if (Stopping() || Key.empty() || !Deliver) return;
    if (options_.TestDataMode && !ContainsText(Key + Entry + Data, kTestDataMarker)) return;

    Key = Trim(Key);
    Entry = Trim(Entry);
    Data = Trim(Data);
    // Entry is trimmed before this test, so an entry of blanks also becomes the default value
    // name.
    if (Entry.empty()) Entry = DefaultValueName;

    std::string dateText = language_.NotAvailableText;
    // Date 0 means no date, which shows as NotAvailableText.
    if (Date != 0) dateText = FormatDateTimeText(UtcToLocalDate(Date), options_.DateFormat);
    if (Data.empty()) Data = language_.NotAvailableText;

    Key = StripTrailingBackslash(Key);
    // The probe is taken before the upper-case "SOFTWARE" is renamed. Only the first occurrence in
    // the shown key is renamed; ExactKey keeps the original text.
    const std::string probe = Key + "\\" + Entry;
    if (size_t at = Key.find("SOFTWARE"); at != std::string::npos) Key.replace(at, 8, "Software");

    const bool history = ContainsAnyText(probe, HistoryListWords());
    if (options_.SkipHistoryLists && history) return;
    if (!IsNotBuiltInExclusion(Key, Entry, Data)) return;
    // The Wine test uses the exact names, not the trimmed shown ones.
    if (IsWineOwnItem(exact.Key, exact.Entry, exact.WholeKey)) return;

    // Sources are tried in order until one matches: key, entry, data, the Rot13Text form of the
    // entry when the detail holds that marker, the extra rules, then the exact rules.
    std::string match = FindIgnoreMatch(Key);
    if (match.empty()) match = FindIgnoreMatch(Entry);
    if (match.empty()) match = FindIgnoreMatch(Data);
    if (match.empty() && ContainsText(Detail, "HRZR_")) match = FindIgnoreMatch(Rot13Text(Entry));
    if (match.empty()) match = MatchExtraRules(Key, Entry, Data);
    if (match.empty()) match = MatchExactIgnoreRules(Key, Entry);
    if (!match.empty() && !options_.ReportIgnored) return;

    // System COM items are dropped even when they matched the ignore list and ignored items are
    // being reported.
    if (Code == pcCom && IsSystemComponentItem(Key, Entry, Data)) return;

    std::string problem;
    int level = 0;
    ProblemFor(language_, Code, Detail, problem, level);
    // History-list rows are kept at the lowest severity whatever their code gives.
    if (history) level = 0;
    if (!match.empty()) problem = FormatPlaceholders(language_.IgnoredProblemTemplate, problem);

    TNewItem item;
    item.SourceKey = Key;
    item.DateText = dateText;
    item.Key = Key;
    item.Data = Data;
    item.Entry = Entry;
    item.Problem = problem;
    item.Ignored = !match.empty();
    item.DisplayKey = Key;
    // Any other KeyAbbreviation value leaves the key as shown unabbreviated.
    if (options_.KeyAbbreviation == 1) item.DisplayKey = AbbreviateKeyPath(Key, true);
    if (options_.KeyAbbreviation == 2) item.DisplayKey = AbbreviateKeyPath(Key, false);
    item.Severity = SeverityText(language_, level);
    item.ExactKey = exact.Key;
    item.ExactEntry = exact.Entry;
    item.WholeKey = exact.WholeKey;

    item.ProblemCode = Code;
    item.Evidence = EvidenceOf(exact, Code, Detail, Nested, Evidence);
    Finish(item);
}

std::string TScanReporter::EvidenceOf(const TExactReport& exact, std::int32_t Code,
                                      const std::string& Detail, bool Nested,
                                      const std::string& given) {
    std::string words = given;
    if (words.empty()) {
        // Evidence given by the section wins; otherwise the rule's words, which a missing-file
        // detail replaces with its path description.
        words = RuleWords(Code);
        if (Code == pcMissingFile && !Detail.empty()) words = pathWords_.Describe(Detail);
    }
    // Only a whole-key row that is not nested lists the key's contents. If the key cannot be
    // opened, the plain words are returned.
    if (!exact.WholeKey || Nested) return words;
    // What the row takes with it: everything below the key.
    TFastRegistry registry;
    if (!registry.OpenExactKey(exact.Key, true)) return words;
    std::vector<std::string> values;
    std::vector<std::string> subkeys;
    registry.GetValueNames(values);
    registry.GetKeyNames(subkeys);
    return words + "; " + KeyContentWords(values, subkeys.size());
}

void TScanReporter::Finish(TNewItem& item) {
    if (Stopping()) return;
    item.DisplayKey = CleanText(item.DisplayKey, false);
    item.Entry = CleanText(item.Entry, false);
    item.DateText = CleanText(item.DateText, false);
    item.Key = CleanText(item.Key, false);
    item.Severity = CleanText(item.Severity, false);
    item.Problem = CleanText(item.Problem, false);
    item.Data = Trim(item.Data);
    if (item.Entry.empty()) item.Entry = DefaultValueName;
    if (item.Data.empty()) item.Data = language_.NotAvailableText;
    // A row whose required shown text is empty after cleaning is dropped without notice.
    if (item.DisplayKey.empty() || item.DateText.empty() || item.Key.empty() ||
        item.Severity.empty() || item.Problem.empty())
        return;
    // Data is cut at the first LF and then at the first CR: "a\r\nb" becomes "a\r ..." and then "a
    // ...".
    if (size_t lf = item.Data.find('\n'); lf != std::string::npos)
        item.Data = item.Data.substr(0, lf) + " ...";
    if (size_t cr = item.Data.find('\r'); cr != std::string::npos)
        item.Data = item.Data.substr(0, cr) + " ...";
    item.Data = CleanText(item.Data, false);
    item.Section = options_.Section;
    Deliver(item);
}

std::string TScanReporter::FindIgnoreMatch(std::string_view text) const {
    try {
        // A negative index means no item matched. Any exception from the search is also treated as
        // no match.
        const int index = FindListItemInText(&ignoreList_, text, false);
        if (index < 0) return {};
        return NormalizeWordCase(ignoreList_[static_cast<size_t>(index)]);
    } catch (...) {
        return {};
    }
}

std::string TScanReporter::MatchExactIgnoreRules(std::string_view key,
                                                 std::string_view entry) const {
    // The matcher is given the stop check as a callable, together with the key-entry marker that
    // tells whole-key rules apart.
    return tq::MatchExactIgnoreRules(ignoreList_, key, entry, language_.KeyEntryText,
                                     [this] { return Stopping(); });
}

std::string TScanReporter::MatchExtraRules(std::string_view key, std::string_view entry,
                                           std::string_view data) const {
    return tq::MatchExtraRules(extraRules_, key, entry, data);
}

} // namespace tq
