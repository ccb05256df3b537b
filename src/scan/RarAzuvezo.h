#pragma once
// Layer scan: the scanners and their sections. Uses platform, registry and files.
//
// TRarAzuvezo: one scanner thread per scan section.
//
// Life: constructed (suspended) with its options -> callbacks and language set -> Resume
// -> the section body runs -> final counts -> OnFinished -> the object deletes itself.
// The owner must not touch a scanner after OnFinished has returned; it clears its
// reference in its OnFinished handler, which runs on the main thread like every later
// RequestStop, so a stop request never reaches a released scanner.
//
// Threads of the callbacks: OnItemFound, OnHeartbeat, the final OnCounts and OnFinished
// run on the main thread (Synchronize: the scanner waits); OnCounts during the scan runs
// on the scanner's own thread, so its receiver must add the numbers atomically. An
// exception thrown by a callback is swallowed where it is called.
//
// Section bodies (scan/SectionTable.cpp) are free functions given the scanner. They use
// the public members below: Options, Language, RemovableDrives, UsersTwinPath, the
// counters with StepProgress, ReportInvalidItem, CheckDataForMissingFiles and
// LooksLikeGuid, and end their loops when StopRequested() or Terminated() is set.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/AnalyzerResult.h"
#include "platform/System.h"
#include "platform/Thread.h"
#include "platform/RegistryStore.h"
#include "scan/ScanRecords.h"

namespace tq {

class TDataAnalyzer;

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

class TRarAzuvezo : public platform::TThread {
public:
    using TItemFoundEvent = std::function<void(TRarAzuvezo& scanner, const TNewItem& item)>;
    using TCountsEvent =
        std::function<void(TRarAzuvezo& scanner, std::uint32_t values, std::uint32_t keys)>;
    using TScannerEvent = std::function<void(TRarAzuvezo& scanner)>;

    // Created suspended; copies the options and their lists. The scanner releases itself
    // once it has finished (a scanner never resumed is deleted by its owner).
    explicit TRarAzuvezo(const TScanOptions& options);
    ~TRarAzuvezo() override;

    // ---- set by the main window before Resume ----
    void SetLanguage(const TCleanerLanguage& language);
    void SetMirrorToUsers(bool mirror);
    TItemFoundEvent OnItemFound;
    TCountsEvent OnCounts;
    TScannerEvent OnHeartbeat;
    TScannerEvent OnFinished;

    // Any thread; returns at once. Sections stop at their next test, reports are dropped,
    // heartbeats end; the end callbacks still run.
    void RequestStop() { stopRequested_.store(true); }
    bool StopRequested() const { return stopRequested_.load(); }

    // ---- state the section bodies use ----
    // Options' IgnoreList and ExtraRules point at this scanner's own copies.
    TScanOptions Options;
    TCleanerLanguage Language;
    std::vector<std::string> IgnoreList;
    std::vector<std::string> ExtraRules;
    // Counts since the last OnCounts; sections add analysed values to ValuesCounted.
    std::uint32_t ValuesCounted = 0;
    std::uint32_t KeysCounted = 0;
    std::uint32_t LastProgressTick = 0;
    std::uint32_t LastPulseTick = 0;
    // Lower-case letters of every drive that is not a fixed disk (set when the section starts).
    std::string RemovableDrives;
    // "HKEY_USERS\<name>" showing the current user's hive (section 4), else empty.
    std::string UsersTwinPath;
    bool MirrorToUsers = true;

    // Counts one examined key or entry; reports counts (more than 100 ms apart) and a
    // heartbeat (1000 ms apart) when due.
    void StepProgress();
    // The throttles of StepProgress over the wrapping 32-bit tick: counts are due more
    // than 100 ms after the last report, a heartbeat 1000 ms or more after the last one.
    static bool CountsDue(std::uint32_t now, std::uint32_t last) {
        return static_cast<std::uint32_t>(now - last) > 100;
    }
    static bool HeartbeatDue(std::uint32_t now, std::uint32_t last) {
        return static_cast<std::uint32_t>(now - last) >= 1000;
    }

    // Reports one problem (see ScanReporting.cpp): filters, builds the item, delivers it on
    // the main thread and makes the follow-up reports of a whole-key problem. Key is the
    // full path from the root's long name; Entry the value name ("" or "@" for the default
    // value, KeyEntryText with Data = KeyEntryText for the whole key); date is UTC (0 none).
    // Key and Entry are the exact names (no blanks added or lost); the row shows them
    // trimmed and carries them exactly in its hidden fields.
    void ReportInvalidItem(std::string Key, std::string Entry, std::string Data, double Date,
                           std::int32_t Code, const std::string& Detail, bool Nested);
    // Reports every value of the key's subtree as a nested item. Key is exact (it is opened
    // as it stands, and its values are reported under it).
    void ReportKeyContents(std::string Key, std::int32_t Code, const std::string& Detail);
    // The first ignore-list entry occurring in text, in display form; empty when none.
    std::string FindIgnoreMatch(std::string_view text) const;
    std::string MatchExactIgnoreRules(std::string_view key, std::string_view entry) const;
    std::string MatchExtraRules(std::string_view key, std::string_view entry,
                                std::string_view data) const;

    // Does the text refer to a missing file? (the scanner's data analyzer)
    TAnalyzerResult CheckDataForMissingFiles(std::string_view text);
    TDataAnalyzer& Analyzer() { return *analyzer_; }

    // At least 10 characters, "{" first, "}" last and a "-" somewhere.
    static bool LooksLikeGuid(std::string_view text);

    // ---- small services ----
    // Local date-time of a UTC date-time by the current time-zone information.
    static double UtcToLocalDate(double utc);
    // Letters "a".."z" of every drive whose type is not the fixed-disk type.
    static std::string ListNonFixedDrives();
    static platform::DriveType DriveTypeOfText(std::string_view text);
    // "HKEY_USERS\<name>" of the HKEY_USERS subkey that shows HKEY_CURRENT_USER: the
    // process user's SID where there is one, else the one subkey that looks the same.
    // Writes nothing. store: the registry to look in (the default store when null).
    static std::string FindCurrentUserTwin(std::shared_ptr<RegistryStore> store = nullptr);

protected:
    void Execute() override;

private:
    void RunSection();
    void PulseMainThread();
    void DeliverItem();
    // What a report names exactly (see TNewItem's hidden fields).
    struct TExactReport {
        std::string Key;
        std::string Entry;
        bool WholeKey = false;
    };
    void ReportExact(const TExactReport& exact, std::string Key, std::string Entry,
                     std::string Data, double Date, std::int32_t Code, const std::string& Detail,
                     bool Nested);
    void ReportFinalCounts();
    void ReportFinished();
    bool Stopping() const { return StopRequested() || Terminated(); }

    std::atomic<bool> stopRequested_{false};
    std::unique_ptr<TDataAnalyzer> analyzer_;
    // The item being delivered; the main thread reads it while this thread waits.
    TNewItem item_;
};

} // namespace tq
