#pragma once
// The outcome of analysing one registry text for file references. Defined here, below the
// scanner, because the analyser cache stores it.

#include <cstdint>
#include <string>

namespace tq {

struct TAnalyzerResult {
    // The verdict of the whole data analysis; the candidate analysis leaves it untouched.
    int32_t Verdict = 0;
    // Candidate analysis: 0 a candidate exists, 1 not examined, 2 missing, 3 missing but
    // excused. Data analysis: 1 when the text held no drive path, 0 when it was examined.
    uint8_t Status = 0;
    std::string Detail; // the text that names the file concerned
    std::string Match;  // for status 3: the ignore-list entry or excluded text

    bool operator==(const TAnalyzerResult&) const = default;
};

} // namespace tq
