// The whole-hive sections against a bare walk of the same registry, in one process and
// without the cost of loading the registry: how much the analysis and the reporting add.
//
//   bench_walk_scan FILE.reg DRIVE_C_FOLDER [benchmark options]
//
// FILE.reg and its folder of files come from bench_gen_registry. The store is loaded once;
// DRIVE_C_FOLDER is mapped to C: as a fixed drive.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "files/FileAttributeMemo.h"
#include "platform/DriveMap.h"
#include "platform/Thread.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegCrawler.h"
#include "registry/RegFile.h"
#include "registry/RegistryStores.h"
#include "scan/SectionScanner.h"

namespace {

std::shared_ptr<tq::MemoryRegistryStore> g_store;

// Every key once: HKEY_CLASSES_ROOT shows HKEY_LOCAL_MACHINE\SOFTWARE\Classes, which a walk
// of HKEY_LOCAL_MACHINE never enters.
void BareWalk(benchmark::State& state) {
    uint64_t keys = 0;
    uint64_t values = 0;
    for (auto _ : state) {
        keys = values = 0;
        for (const char* root : {"HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS"}) {
            tq::TRegCrawler crawler(0, g_store);
            crawler.SetOptions({.ReadValues = true, .ReadData = true, .IntegerAsText = true});
            crawler.OnKey = [&](int32_t, const std::string&) { ++keys; };
            crawler.OnValue = [&](int32_t, const std::string&, const std::string&,
                                  const std::string& data) {
                ++values;
                benchmark::DoNotOptimize(data.data());
            };
            crawler.Crawl(root);
        }
    }
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["values"] = static_cast<double>(values);
}

// Sections 1 to 5 side by side, as a scan starts them, each with fresh caches.
void ScanSections(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::atomic<uint64_t> keys{0};
    std::atomic<uint64_t> values{0};
    uint64_t rows = 0;
    for (auto _ : state) {
        keys = 0;
        values = 0;
        rows = 0;
        int running = 0;
        std::vector<tq::TSectionScanner*> scanners;
        tq::TScanOptions options;
        // Idle priority would measure whatever else the machine is doing.
        options.IdlePriority = false;
        // One set of file answers for the scan, as the scan controller gives its scanners.
        options.FileAnswers = std::make_shared<tq::TFileAttributeMemo>();
        for (int32_t section = 1; section <= 5; ++section) {
            options.Section = section;
            auto* scanner = new tq::TSectionScanner(options);
            tq::TCleanerLanguage language;
            language.KeyEntryText = "(whole key)";
            language.NotAvailableText = "N/A";
            language.MissingFileProblem = "Refers to a missing file: {1}";
            language.SeverityLevel1 = "1", language.SeverityLevel2 = "2";
            language.SeverityLevel3 = "3", language.SeverityLevel4 = "4";
            scanner->SetLanguage(language);
            scanner->OnItemFound = [&](tq::TSectionScanner&, const tq::TNewItem&) { ++rows; };
            scanner->OnCounts = [&](tq::TSectionScanner&, uint32_t v, uint32_t k) {
                values += v; // on the scanner threads
                keys += k;
            };
            scanner->OnFinished = [&](tq::TSectionScanner&) { --running; };
            scanners.push_back(scanner);
        }
        // One at a time, or all at once as the Start button does.
        auto& dispatcher = tq::platform::MainThreadDispatcher::Instance();
        for (size_t next = 0; next < scanners.size() || running > 0;) {
            while (next < scanners.size() && running < threads) {
                ++running;
                scanners[next++]->Resume();
            }
            dispatcher.WaitAndRun(10);
        }
    }
    state.counters["keys"] = static_cast<double>(keys.load());
    state.counters["values"] = static_cast<double>(values.load());
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace

BENCHMARK(BareWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ScanSections)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE.reg DRIVE_C_FOLDER [benchmark options]\n", argv[0]);
        return 2;
    }
    tq::platform::MainThreadDispatcher::Instance().BindToCurrentThread();
    g_store =
        std::make_shared<tq::MemoryRegistryStore>("S-1-5-21-1004336348-1177238915-682003330-1001");
    std::string error;
    if (!tq::ImportRegFile(*g_store, tq::platform::FromHostPath(argv[1]), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    tq::SetDefaultRegistryStore(g_store);
    tq::platform::MapDrive('C', argv[2], tq::platform::DriveType::Fixed);
    argv[2] = argv[0];
    int rest = argc - 2;
    benchmark::Initialize(&rest, argv + 2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
