#pragma once
// TSectionContext: what a section body is given. A section reads the options and the
// language, counts what it examines (StepProgress, ValuesCounted), asks the analysis about
// texts, reports what it finds, and tests ShouldStop in every loop: a stop request ends a
// section within one key or value, however large the registry.
//
// The context belongs to one scanner and is used on that scanner's thread only; the
// scanner turns the counts into progress reports (see TSectionScanner).

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/AnalyzerResult.h"
#include "scan/ScanRecords.h"

namespace tq {

class TDataAnalyzer;
class TScanReporter;

class TSectionContext {
public:
    TSectionContext(TScanReporter& reporter, TDataAnalyzer& analyzer, const std::atomic<bool>& stop,
                    std::function<void()> onProgress);
    TSectionContext(const TSectionContext&) = delete;
    TSectionContext& operator=(const TSectionContext&) = delete;

    const TScanOptions& Options;
    const TCleanerLanguage& Language;
    // Counts since the last progress report; sections add analysed values to ValuesCounted.
    std::uint32_t ValuesCounted = 0;
    std::uint32_t KeysCounted = 0;

    // The one stop test of every section loop.
    bool ShouldStop() const { return stop_.load(std::memory_order_relaxed); }
    // The flag itself, for walkers that test it per key (TRegCrawler::StopFlag).
    const std::atomic<bool>& StopFlag() const { return stop_; }

    // Counts one examined key or entry; the scanner reports the counts when due.
    void StepProgress();
    // See TScanReporter::ReportInvalidItem.
    void ReportInvalidItem(std::string Key, std::string Entry, std::string Data, double Date,
                           std::int32_t Code, const std::string& Detail, bool Nested,
                           const std::string& Evidence = {});
    // The first ignore-list entry occurring in text, in display form; empty when none.
    std::string FindIgnoreMatch(std::string_view text) const;
    // Does the text refer to a missing file? (the scanner's data analyzer)
    TAnalyzerResult CheckDataForMissingFiles(std::string_view text);
    // The HKEY_USERS path of HKEY_CURRENT_USER: what is found there is named under
    // HKEY_CURRENT_USER.
    void SetUsersTwin(std::string path);

private:
    TScanReporter& reporter_;
    TDataAnalyzer& analyzer_;
    const std::atomic<bool>& stop_;
    std::function<void()> onProgress_;
};

// At least 10 characters, "{" first, "}" last and a "-" somewhere.
bool LooksLikeGuid(std::string_view text);

} // namespace tq
