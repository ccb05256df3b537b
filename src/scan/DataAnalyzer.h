#pragma once
// The scanner's answer to "does this registry text name a file that is gone?".
//
// A TDataAnalyzer belongs to one scanner (TSectionScanner) and runs on that scanner's thread
// only. It owns the analysis state: the two analyser caches (ResultCache, CandidateCache)
// and the memoising FileVerificator. What it needs from its scanner it asks through
// TAnalysisHost, which the scanner fills when it creates the analyzer:
//
//   TDataAnalyzer analyzer({
//       .FindIgnoreMatch = [this](std::string_view t) { return FindIgnoreMatch(t); },
//       .IsNotBuiltInExclusion = [](std::string_view k, std::string_view e,
//                                   std::string_view d) { return IsNotBuiltInExclusion(k, e, d); },
//       .RemovableDrives = [this]() -> std::string_view { return RemovableDrives; },
//       .StopRequested = [this] { return StopRequested.load(); },
//   });
//
// The scanner forwards CheckDataForMissingFiles to it and calls Clear() when it has
// delivered OnFinished. Every host member may be left empty: a missing FindIgnoreMatch
// excuses nothing, a missing IsNotBuiltInExclusion excludes nothing, a missing
// RemovableDrives treats every drive as a fixed disk, a missing StopRequested never stops.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/AnalyzerResult.h"

namespace tq {

class TFastCache;
class TCachedFileVerificator;
class TFileAttributeMemo;

// What the analysis borrows from its scanner. Called on the scanner thread.
struct TAnalysisHost {
    // The ignore-list entry (display form) that occurs in the text, or empty.
    std::function<std::string(std::string_view text)> FindIgnoreMatch;
    // False when a built-in rule says the item must never be reported. The analysis asks
    // it with the candidate text as key and empty entry and data.
    std::function<bool(std::string_view key, std::string_view entry, std::string_view data)>
        IsNotBuiltInExclusion;
    // Lower-case letters of the drives that are not fixed disks (filled when the section
    // starts, so it is read at every call). Paths on these drives are never examined.
    std::function<std::string_view()> RemovableDrives;
    // The scanner's stop request.
    std::function<bool()> StopRequested;
};

// Where the analysis asks the file system. The defaults are the real tests (SafeFileExists,
// SafeDirectoryExists and the platform probe behind the verificator); tests and the fuzzer
// pass their own to count calls or to fake a file layer.
struct TAnalysisFileLayer {
    std::function<bool(std::string_view path)> FileExists{};
    std::function<bool(std::string_view path)> DirectoryExists{};
    // A file or a folder at a cleaned path (the verificator's probe; answers are memoised).
    std::function<bool(std::string_view path)> Exists{};
    // The remembered answers behind the default tests: one per scan, shared by its scanner
    // threads; null gives the analysis one of its own.
    std::shared_ptr<TFileAttributeMemo> Answers;
};

class TDataAnalyzer {
public:
    static constexpr int32_t kCacheCapacity = 500;

    explicit TDataAnalyzer(TAnalysisHost host);
    TDataAnalyzer(TAnalysisHost host, TAnalysisFileLayer files);
    ~TDataAnalyzer();
    TDataAnalyzer(const TDataAnalyzer&) = delete;
    TDataAnalyzer& operator=(const TDataAnalyzer&) = delete;

    // Verdict avMissing: the text names a missing file and none of its candidates exists
    // (Detail names it); avExcused: a missing file excused by the ignore list or a built-in
    // rule (Match holds the excuse); avClean: nothing to report. Status asNotExamined when
    // the text held no drive path to examine, asExamined when it was examined. Repeated
    // texts are answered from ResultCache.
    TAnalyzerResult CheckDataForMissingFiles(std::string_view text);

    // Classifies one candidate text: Status asExamined a candidate exists, asNotExamined,
    // asMissing (Detail the path), asExcused (missing but excused, Match the excuse). Reads
    // CandidateCache, never writes it.
    TAnalyzerResult AnalyzeCandidate(std::string_view text);

    // Empties both caches (the scanner calls it once it has finished).
    void Clear();

    TFastCache& ResultCache() { return *resultCache_; }
    TFastCache& CandidateCache() { return *candidateCache_; }
    TCachedFileVerificator& FileVerificator() { return *verificator_; }

private:
    struct TEvaluation;
    void Evaluate(const TAnalyzerResult& candidate, std::string_view text, TEvaluation& state);
    bool RunTries(const std::string& t);
    bool RunPrefixWalk(const std::string& t);
    bool RunArgumentSplits(const std::string& t);
    // The verificator's answer, or for a name without extension, whether the program Windows
    // runs for it exists.
    bool ExistsAsProgram(std::string_view candidate);
    const std::string& FileReferenceOf(std::string_view text);
    bool IsRemovableDrive(char letter) const;
    bool StopRequested() const;

    TAnalysisHost host_;
    // Behind the default file layer: the platform's answers, remembered for the scan.
    std::shared_ptr<TFileAttributeMemo> attributes_;
    TAnalysisFileLayer files_;
    std::unique_ptr<TFastCache> resultCache_;
    std::unique_ptr<TFastCache> candidateCache_;
    std::unique_ptr<TCachedFileVerificator> verificator_;
    // The last ExtractFileReference asked and its answer.
    std::string referenceInput_;
    std::string referenceOutput_;
    bool referenceValid_ = false;
};

} // namespace tq
