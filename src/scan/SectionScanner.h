#pragma once
// Layer scan: the scanners and their sections. Uses platform, registry and files.
//
// TSectionScanner: one scanner thread per scan section. It owns the section's reporter
// (TScanReporter), its analysis (TDataAnalyzer) and the context the section body is given
// (TSectionContext); the body runs on this thread and sees nothing but that context.
//
// Life: constructed (suspended) with its options -> callbacks and language set -> Resume
// -> the section body runs -> final counts -> OnFinished -> the object deletes itself.
// The owner must not touch a scanner after OnFinished has returned; it forgets it in its
// OnFinished handler, which runs on the main thread like every later RequestStop, so a
// stop request never reaches a released scanner.
//
// Threads of the callbacks: OnItemFound, OnHeartbeat, the final OnCounts and OnFinished
// run on the main thread; OnCounts during the scan runs on the scanner's own thread, so its
// receiver must add the numbers atomically. Rows are handed over in batches: the scanner
// gathers them and goes on, one posted call gives the main thread all that has gathered
// (in the order found) once 500 rows have gathered or the first is 100 ms old, and the
// rest is given before the final counts. The scanner waits
// (Synchronize) only for heartbeats, the end, and when kBatchLimit rows wait. An
// exception thrown by a callback is swallowed where it is called.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <string_view>

#include "platform/System.h"
#include "platform/Thread.h"
#include "scan/ScanRecords.h"

namespace tq {

class TDataAnalyzer;
class TScanReporter;
class TSectionContext;

class TSectionScanner : public platform::TThread {
public:
    using TItemFoundEvent = std::function<void(TSectionScanner& scanner, const TNewItem& item)>;
    using TCountsEvent =
        std::function<void(TSectionScanner& scanner, std::uint32_t values, std::uint32_t keys)>;
    using TScannerEvent = std::function<void(TSectionScanner& scanner)>;

    // Created suspended; copies the options and their lists. The scanner releases itself
    // once it has finished (a scanner never resumed is deleted by its owner).
    explicit TSectionScanner(const TScanOptions& options);
    ~TSectionScanner() override;

    // ---- set by the owner before Resume ----
    void SetLanguage(const TCleanerLanguage& language);
    TItemFoundEvent OnItemFound;
    TCountsEvent OnCounts;
    TScannerEvent OnHeartbeat;
    TScannerEvent OnFinished;

    // Any thread; returns at once. Every section loop, the crawler and the analysis test
    // this one flag: the section ends within one key or value, reports are dropped,
    // heartbeats end; the end callbacks still run.
    void RequestStop() { stop_.store(true); }
    bool StopRequested() const { return stop_.load(); }

    const TScanOptions& Options() const;
    // What the section body is given (tests drive a never-resumed scanner through it).
    TSectionContext& Context() { return *context_; }
    TScanReporter& Reporter() { return *reporter_; }

    // Throttle state of the progress reports (wrapping 32-bit ticks).
    std::uint32_t LastProgressTick = 0;
    std::uint32_t LastPulseTick = 0;
    // The throttles over the wrapping 32-bit tick: counts are due more than 100 ms after
    // the last report, a heartbeat 1000 ms or more after the last one.
    static bool CountsDue(std::uint32_t now, std::uint32_t last) {
        return static_cast<std::uint32_t>(now - last) > 100;
    }
    static bool HeartbeatDue(std::uint32_t now, std::uint32_t last) {
        return static_cast<std::uint32_t>(now - last) >= 1000;
    }

    // Letters "a".."z" of every drive whose type is not the fixed-disk type.
    static std::string ListNonFixedDrives();
    static platform::DriveType DriveTypeOfText(std::string_view text);
    // The letters this scanner's analysis passes over (set when the section starts).
    const std::string& RemovableDrives() const { return removableDrives_; }

protected:
    void Execute() override;

private:
    void RunSection();
    // Called by the context at every counted key: counts and a heartbeat when due.
    void ReportProgress();
    void PulseMainThread();
    void Deliver(const TNewItem& item);
    // Main thread: hands the gathered rows to OnItemFound.
    void TakeBatch();
    // Posts TakeBatch when rows wait and kBatchRows have gathered or the first is kBatchMs
    // old (also asked at every counted key, so a slow trickle of rows is shown soon).
    void PostBatchWhenDue();
    void ReportFinalCounts();
    void ReportFinished();

    std::atomic<bool> stop_{false};
    std::unique_ptr<TScanReporter> reporter_;
    std::unique_ptr<TDataAnalyzer> analyzer_;
    std::unique_ptr<TSectionContext> context_;
    // Lower-case letters of every drive that is not a fixed disk (set when the section starts).
    std::string removableDrives_;
    // Rows found and not yet handed over; batchPosted_: a TakeBatch call is queued.
    static constexpr std::size_t kBatchLimit = 10000;
    static constexpr std::size_t kBatchRows = 500;
    static constexpr std::uint32_t kBatchMs = 100;
    std::uint32_t batchStartTick_ = 0;
    std::mutex batchMutex_;
    std::vector<TNewItem> batch_;
    bool batchPosted_ = false;
};

} // namespace tq
