#pragma once
// TScanReporter: from a section's report to the row a scan delivers. It names the item as
// every section names it (TItemNames: HKEY_USERS\<SID> is HKEY_CURRENT_USER, a shared
// 32-bit key is its 64-bit one, classes are shown under HKEY_CLASSES_ROOT), applies what
// decides whether a finding is shown (the test-data marker, history lists, the built-in
// exclusions, the ignore lists, the system's own COM items), builds the row's texts and its
// evidence, and hands each finished row to its Deliver callback. A whole-key row stands
// for everything below its key: its evidence names what the key holds. It runs on the
// thread of the scanner that owns it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/Evidence.h"
#include "scan/ItemNames.h"
#include "scan/ScanRecords.h"

namespace tq {

class TScanReporter {
public:
    // Copies the options' lists; stop is the owner's stop flag (nothing is reported once
    // it is set). Deliver gets every finished row; without it nothing is built.
    TScanReporter(const TScanOptions& options, const std::atomic<bool>& stop);

    std::function<void(const TNewItem& item)> Deliver;

    void SetLanguage(const TCleanerLanguage& language) { language_ = language; }
    const TCleanerLanguage& Language() const { return language_; }
    const TScanOptions& Options() const { return options_; }
    // "HKEY_USERS\<name>" showing the current user's hive: what is found there is named
    // under HKEY_CURRENT_USER. Empty: looked for in the registry at the first report.
    void SetUsersTwin(std::string path);
    const std::string& UsersTwin() const { return usersTwin_; }

    // Reports one problem. Key is the full path from the root's long name; Entry the value
    // name ("" or "@" for the default value, KeyEntryText with Data = KeyEntryText for the
    // whole key); Date is UTC (0 none). Key and Entry are the exact names (no blanks added
    // or lost); the row shows them trimmed and carries them exactly in its exact fields.
    // Evidence: what the section tested and found; empty: the problem's rule, and for a
    // missing file what was looked for. Nested: no words on the key's contents.
    void ReportInvalidItem(std::string Key, std::string Entry, std::string Data, double Date,
                           std::int32_t Code, const std::string& Detail, bool Nested,
                           const std::string& Evidence = {});

    // The first ignore-list entry occurring in text, in display form; empty when none.
    std::string FindIgnoreMatch(std::string_view text) const;
    std::string MatchExactIgnoreRules(std::string_view key, std::string_view entry) const;
    std::string MatchExtraRules(std::string_view key, std::string_view entry,
                                std::string_view data) const;

    // Local date-time of a UTC date-time by the current time-zone information.
    static double UtcToLocalDate(double utc);

private:
    // What a report names exactly (see TNewItem's exact fields).
    struct TExactReport {
        std::string Key;
        std::string Entry;
        bool WholeKey = false;
    };
    void ReportExact(const TExactReport& exact, std::string Key, std::string Entry,
                     std::string Data, double Date, std::int32_t Code, const std::string& Detail,
                     bool Nested, const std::string& Evidence);
    std::string EvidenceOf(const TExactReport& exact, std::int32_t Code, const std::string& Detail,
                           bool Nested, const std::string& given);
    // Cleans the shown texts and delivers the row; a row missing a shown text is dropped.
    void Finish(TNewItem& item);
    bool Stopping() const { return stop_.load(std::memory_order_relaxed); }

    TScanOptions options_;
    TStringList ignoreList_;
    TStringList extraRules_;
    TCleanerLanguage language_;
    std::string usersTwin_;
    TItemNames names_;
    TMissingPathWords pathWords_;
    const std::atomic<bool>& stop_;
};

} // namespace tq
