#pragma once
// Runs a scan the way the Start button does: one TRarAzuvezo per section, all resumed,
// and the main-thread dispatcher pumped until every scanner has reported its end. Rows
// and progress reach the caller on this (the main) thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scan/RarAzuvezo.h"

namespace tq::cli {

struct TScanRequest {
    std::vector<int32_t> Sections;  // 1..16, started in this order
    std::vector<std::string> Roots; // each walked by a section -1 scanner
    TScanOptions Options;           // Section and CustomRoot are set per scanner
    TCleanerLanguage Language;
};

struct TScanTotals {
    uint64_t Keys = 0;
    uint64_t Values = 0;
    uint64_t Rows = 0; // rows delivered by the scanners
    uint32_t ElapsedMs = 0;
};

class TScanRunner {
public:
    // Each delivered row, on the main thread, in arrival order.
    std::function<void(const TNewItem& item)> OnRow;
    // The totals so far, on the main thread, at most once a second while scanners run.
    std::function<void(const TScanTotals& totals)> OnProgress;

    // Starts the scanners and returns when every one of them has ended (not only reported
    // its end: its thread has freed itself and is joined). Must be called on the thread
    // the main-thread dispatcher is bound to.
    TScanTotals Run(const TScanRequest& request);
};

} // namespace tq::cli
