#pragma once
// TScanController: one scan, as both front ends run it. Start creates one TSectionScanner per
// requested section (and one per custom root), gives them the callbacks and resumes them;
// the rows reach the owner on the main thread, one row per registry item. The window starts
// a scan and lets its message loop deliver the calls; the console calls Run, which pumps
// the main-thread dispatcher itself until the scan is over:
//
//   TScanController scan;
//   scan.OnRow = [](const TNewItem& item) { ... };
//   TScanTotals totals = scan.Run(request, [](const TScanTotals& t) { progress(t); });
//
// Every scan is a generation of its own: a row, heartbeat or end report of an earlier scan
// that arrives after a later one has started (or after End) never reaches the owner. The
// scanners release themselves; the controller waits for every one it started before it
// goes, so no scanner calls back into a freed owner.
//
// Every member is used on the main thread (the thread the dispatcher is bound to).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scan/SectionScanner.h"

namespace tq {

struct TFoldStep;

struct TScanRequest {
    std::vector<int32_t> Sections;  // 1..16, started in this order
    std::vector<std::string> Roots; // each walked by a section -1 scanner
    TScanOptions Options;           // Section and CustomRoot are set per scanner
    TCleanerLanguage Language;
};

// Sections 1..14 (Normal) or 1..16 (Deep).
std::vector<int32_t> SectionsOfMode(bool deepMode);

struct TScanTotals {
    uint64_t Keys = 0;
    uint64_t Values = 0;
    uint64_t Rows = 0; // rows listed (one per registry item)
    uint32_t ElapsedMs = 0;
    bool Stopped = false; // Run's stop ended the scan before its scanners were done
};

class TScanController {
public:
    TScanController();
    // Stops and waits for every scanner still running (StopAndWait).
    ~TScanController();
    TScanController(const TScanController&) = delete;
    TScanController& operator=(const TScanController&) = delete;

    // The rows of the current scan, one per registry item (TRowFolder), in the order they
    // were first found; each carries its RowId. A later finding of a listed item changes
    // that row (OnRowChanged: a more specific problem, a line more of evidence); a whole-key
    // row takes in the rows listed before below its key (OnRowsAbsorbed: they leave).
    // Changes are told at every heartbeat and before OnFinished, each changed row once.
    std::function<void(const TNewItem& item)> OnRow;
    std::function<void(const TNewItem& item)> OnRowChanged;
    std::function<void(const std::vector<uint64_t>& rowIds)> OnRowsAbsorbed;
    // A scanner of the current scan is alive (about once a second per scanner).
    std::function<void()> OnHeartbeat;
    // The current scan has ended: its last scanner reported its end, or End was called.
    std::function<void(const TScanTotals& totals)> OnFinished;

    // Starts a scan; a scan still running is ended first (End). Returns the number of
    // scanners started. With none, the scan has ended before this returns.
    size_t Start(const TScanRequest& request);
    bool Scanning() const;
    // The current (or last) scan's numbers; Keys and Values rise while scanners run.
    TScanTotals Totals() const;
    // The current (or last) scan's rows as they stand, in the order they were first found.
    std::vector<TNewItem> Rows() const;
    // Ends the current scan now: its scanners still running are asked to stop, and what
    // they deliver from now on is dropped. OnFinished runs. Nothing when no scan runs.
    void End();
    // Asks every scanner this controller started to stop and waits until each has ended
    // (its thread joined). No callback of the owner runs meanwhile or afterwards, until
    // the next Start.
    void StopAndWait();

    // Start, then the main thread's queued calls until the scan is over and its scanners
    // have ended. onProgress gets the totals at most once a second meanwhile; stop is asked
    // every 100 ms at the most and ends the scan (End) when it says so.
    TScanTotals Run(const TScanRequest& request,
                    const std::function<void(const TScanTotals&)>& onProgress = {},
                    const std::function<bool()>& stop = {});

private:
    struct TRun;
    void Deliver(TRun& run, const TFoldStep& step);
    void TellChanges(TRun& run);
    void ScannerFinished(const std::shared_ptr<TRun>& run, TSectionScanner& scanner);
    void Finish(TRun& run);

    std::shared_ptr<TRun> current_;
    // Every scanner started and not yet known to be joined (TThread ids).
    std::vector<uint64_t> startedIds_;
};

} // namespace tq
