#pragma once
// The outcome of analysing one registry text for file references. Defined here, below the
// scanner, because the analyser cache stores it.

#include <cstdint>
#include <string>

namespace tq {

// The verdict of a whole text's analysis.
enum TVerdict : int32_t {
    avMissing = 0, // it names a missing file and none of its candidates exists
    avExcused = 1, // a missing file, excused by the ignore list or a built-in rule
    avClean = 2,   // nothing to report
};

// How far a text was looked at. A candidate: asExamined when a candidate exists,
// asNotExamined, asMissing, or asExcused (missing but excused). A whole text: asNotExamined
// when it held no drive path, else asExamined.
enum TAnalysisStatus : uint8_t {
    asExamined = 0,
    asNotExamined = 1,
    asMissing = 2,
    asExcused = 3,
};

struct TAnalyzerResult {
    // The verdict of the whole data analysis; the candidate analysis leaves it untouched.
    TVerdict Verdict = avMissing;
    TAnalysisStatus Status = asExamined;
    std::string Detail; // the text that names the file concerned
    std::string Match;  // for status 3: the ignore-list entry or excluded text

    bool operator==(const TAnalyzerResult&) const = default;
};

} // namespace tq
