// The scanner asks its verificator about every path it meets: tens of thousands of distinct
// paths, often in sorted order (registry keys are enumerated sorted), and the same ones
// again and again. These measure the memo alone; the probe answers without touching disk.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/CachedFileVerificator.h"
#include "files/FastCache.h"

namespace {

bool NoDisk(std::string_view path) {
    return (path.size() & 1) != 0;
}

std::vector<std::string> SortedPaths(int count) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(count));
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "C:\\Program Files\\Vendor\\Product %06d\\app.exe", i);
        paths.emplace_back(name);
    }
    return paths;
}

void BM_MemoHit(benchmark::State& state) {
    tq::TCachedFileVerificator verificator(&NoDisk);
    for (const std::string& path : SortedPaths(10000))
        verificator.Exists(path);
    const std::string again = "c:\\PROGRAM FILES\\vendor\\product 005000\\APP.EXE";
    for (auto _ : state)
        benchmark::DoNotOptimize(verificator.Exists(again));
}
BENCHMARK(BM_MemoHit);

void BM_InsertSortedDistinct(benchmark::State& state) {
    const std::vector<std::string> paths = SortedPaths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tq::TCachedFileVerificator verificator(&NoDisk);
        for (const std::string& path : paths)
            benchmark::DoNotOptimize(verificator.Exists(path));
        benchmark::DoNotOptimize(verificator.MemoSize());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertSortedDistinct)->Arg(100000)->Unit(benchmark::kMillisecond);

// The analyser cache keeps the unbalanced tree its eviction order depends on; sorted
// insertions are its worst case.
void BM_FastCacheSortedAdds(benchmark::State& state) {
    const std::vector<std::string> keys = SortedPaths(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tq::TFastCache cache(500);
        tq::TFastCache::TDataItem item;
        for (const std::string& key : keys) {
            item.Key = key;
            cache.Add(item);
        }
        benchmark::DoNotOptimize(cache.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FastCacheSortedAdds)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
