#pragma once
// Runs scanners (TSectionScanner) in-process to their end and records what they delivered.
//
//   tq::test::TScanRecorder recorder;
//   auto* scanner = new tq::TSectionScanner(options);
//   scanner->SetLanguage(tq::test::EnglishCleanerLanguage()); recorder.Attach(*scanner);
//   scanner->Resume();
//   ASSERT_TRUE(recorder.WaitForFinished(1));
//   recorder.Items()  -> every delivered TNewItem in delivery order
//
// or, for one scanner and one section body, simply:
//   TScanRecord run = tq::test::RunScanner(options);
//
// WaitForFinished must be called on the test's main thread (TestMain binds it): it pumps
// the main-thread dispatcher, which is what delivers OnItemFound, heartbeats, the final
// counts and OnFinished. Scanners release themselves after OnFinished, so a test reads a
// scanner's state only through the record (the users twin is taken in OnFinished).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Thread.h"
#include "scan/SectionScanner.h"

namespace tq::test {

// The four callbacks of a scanner.
struct TScannerCallbacks {
    TSectionScanner::TItemFoundEvent OnItemFound;
    TSectionScanner::TCountsEvent OnCounts;
    TSectionScanner::TScannerEvent OnHeartbeat;
    TSectionScanner::TScannerEvent OnFinished;
};

// What one scanner (one section) delivered.
struct TScanRecord {
    std::vector<TNewItem> Items; // in delivery order
    std::uint64_t Values = 0;    // sum of every OnCounts
    std::uint64_t Keys = 0;
    int CountsDuringScan = 0; // OnCounts calls off the main thread
    int FinalCounts = 0;      // OnCounts calls on the main thread
    int Heartbeats = 0;
    int Finished = 0;
    // A callback that must run on the main thread (OnItemFound, OnHeartbeat, OnFinished)
    // ran elsewhere, or OnCounts during the scan ran on the main thread while the section
    // ran on its own thread.
    bool WrongThread = false;
    // The main-thread events in order: "item", "heartbeat", "counts", "finished".
    std::vector<std::string> Events;
    bool TimedOut = false;       // RunScanner gave up waiting for the end
    std::string UsersTwinPath;   // the scanner's, read in OnFinished
    std::string RemovableDrives; // likewise
    platform::ThreadPriority Priority = platform::ThreadPriority::Normal; // likewise
};

class TScanRecorder {
public:
    // Callbacks that record into this recorder.
    TScannerCallbacks Callbacks();
    // Assigns the four callbacks to a scanner.
    void Attach(TSectionScanner& scanner);
    // Also run after each OnFinished (on the main thread), e.g. to clear a slot.
    std::function<void(TSectionScanner&)> AfterFinished;

    // Pumps the main-thread dispatcher until `count` scanners have finished. False when
    // that has not happened within timeoutMs (a hung scanner; the test fails, not hangs).
    // A recorder whose scanners may still run must outlive them (never destroy it then).
    bool WaitForFinished(int count, std::uint32_t timeoutMs = 120000);

    // Records by section number (Options.Section of the scanner).
    std::map<std::int32_t, TScanRecord> Records() const;
    // Every item of every scanner, in delivery order.
    std::vector<TNewItem> Items() const;
    int FinishedCount() const;

private:
    TScanRecord& RecordOf(const TSectionScanner& scanner);
    mutable std::mutex mutex_;
    std::map<std::int32_t, TScanRecord> records_;
    std::vector<TNewItem> items_;
    int finished_ = 0;
};

// The scanner texts of the shipped English.lng (found next to the test executable).
const TCleanerLanguage& EnglishCleanerLanguage();

// The analysis looks at a path only on a fixed drive: in the Linux build, C: is mapped to
// the temp folder for the life of this object when the drive map has no fixed C:.
class TFixedDriveC {
public:
    TFixedDriveC();
    ~TFixedDriveC();
    TFixedDriveC(const TFixedDriveC&) = delete;
    TFixedDriveC& operator=(const TFixedDriveC&) = delete;

private:
    bool mapped_ = false;
};

// Runs one scanner with these options to its end. prepare runs before Resume, after the
// recording callbacks are in place (set the mirror flag, request a stop ...); replacing a
// callback there stops that part of the record.
TScanRecord RunScanner(const TScanOptions& options,
                       const TCleanerLanguage& language = EnglishCleanerLanguage(),
                       const std::function<void(TSectionScanner&)>& prepare = {});

} // namespace tq::test
