#pragma once
// --summary json: a scan in one short JSON object instead of its rows, for the tools that
// run console programs on many machines and keep only a few kilobytes of their output.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/ScanController.h"
#include "scan/ScanRecords.h"

namespace tq::cli {

// The most bytes the object takes (without its line break): errors that do not fit are
// counted in "errorsLeftOut" instead.
constexpr size_t kSummaryMaxBytes = 2000;

class TScanSummary {
public:
    void Add(const TNewItem& item);
    // {"rows":N,"sections":{"3":N,...},"problems":{"missingFile":N,...},"elapsedMs":N,
    //  "complete":true,"errors":["...",...]}; sections and problems in ascending order,
    // a --root walk's rows under the section "root".
    std::string Json(const TScanTotals& totals, const std::vector<std::string>& errors) const;

private:
    uint64_t rows_ = 0;
    std::map<int32_t, uint64_t> sections_;
    std::map<int32_t, uint64_t> problems_;
};

// The short name of a problem code ("missingFile"), the number as text for an unknown one.
std::string ProblemCodeName(int32_t code);

} // namespace tq::cli
