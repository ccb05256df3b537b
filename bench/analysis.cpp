// How fast the scanner decides whether registry texts name missing files: the Wine registry
// corpus against a copy of its prefix's files (real file system calls), with cold caches
// (a new analyzer per pass) and warm ones (every text already answered), and the cost of
// the many texts that hold no drive path at all.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tests/fixtures/corpus/Corpus.h"
#include "scan/DataAnalyzer.h"
#include "scan/FilenameExtractor.h"
#include "scan/PathCandidates.h"

namespace {

// The corpus prefix, created once for the whole run.
class Prefix {
public:
    Prefix()
        : root_(std::filesystem::temp_directory_path() /
                ("tq-bench-analysis-" + std::to_string(::getpid()))),
          mapped_(root_), texts_(tq::corpus::ReadLines("texts.txt")) {
        if (!mapped_.Mapped()) throw std::runtime_error("the drive map is not available");
    }
    ~Prefix() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::filesystem::path root_;
    tq::corpus::MappedPrefix mapped_;
    std::vector<std::string> texts_;
};

const Prefix& ThePrefix() {
    static Prefix prefix;
    return prefix;
}

void AnalyseAll(tq::TDataAnalyzer& analyzer, const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        benchmark::DoNotOptimize(analyzer.CheckDataForMissingFiles(text));
}

void BM_CorpusColdCaches(benchmark::State& state) {
    const auto& texts = ThePrefix().Texts();
    for (auto _ : state) {
        tq::TDataAnalyzer analyzer(tq::TAnalysisHost{});
        AnalyseAll(analyzer, texts);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_CorpusColdCaches)->Unit(benchmark::kMillisecond);

void BM_CorpusWarmCaches(benchmark::State& state) {
    const auto& texts = ThePrefix().Texts();
    tq::TDataAnalyzer analyzer(tq::TAnalysisHost{});
    AnalyseAll(analyzer, texts);
    for (auto _ : state)
        AnalyseAll(analyzer, texts);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_CorpusWarmCaches)->Unit(benchmark::kMicrosecond);

void BM_CorpusExtractionOnly(benchmark::State& state) {
    const auto& texts = ThePrefix().Texts();
    for (auto _ : state)
        for (const std::string& text : texts) {
            benchmark::DoNotOptimize(tq::ExtractFileNames(text));
            benchmark::DoNotOptimize(tq::ExtractPathCandidates(text));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_CorpusExtractionOnly)->Unit(benchmark::kMicrosecond);

// Texts without any drive path, as most registry values are: a version, a name, a GUID, a
// long description, and a web address (its colon makes the analysis look closer).
void BM_TextWithoutDrivePath(benchmark::State& state) {
    static const std::string texts[] = {
        "6.1.7601.17514",
        "Microsoft Windows Media Player",
        "{6BF52A52-394A-11D3-B153-00C04F79FAA6}",
        "Provides a common interface and object model to access management information about "
        "operating system, devices, applications and services. If this service is stopped, "
        "most Windows-based software will not function properly.",
        "http://go.microsoft.com/fwlink/?LinkId=54896",
    };
    const std::string& text = texts[state.range(0)];
    tq::TDataAnalyzer analyzer(tq::TAnalysisHost{});
    for (auto _ : state)
        benchmark::DoNotOptimize(analyzer.CheckDataForMissingFiles(text));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_TextWithoutDrivePath)->DenseRange(0, 4);

} // namespace

BENCHMARK_MAIN();
