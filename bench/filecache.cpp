// File system cache figures: loading and searching a FileCache.dat of 200,000 names, and
// building the cache of a Wine prefix's drive C (mapped as C: in this Linux build).
//
//   bench_filecache                       load, load with the window's pauses, lookups, save
//   TQ_BENCH_WINEPREFIX=/tmp/fcache-prefix bench_filecache --benchmark_filter=Build
//
// Make the prefix first with `WINEPREFIX=/tmp/fcache-prefix wineboot -i` and stop its
// wineserver afterwards (`WINEPREFIX=/tmp/fcache-prefix wineserver -k`).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/FileCacheBuild.h"
#include "files/FileSystemCache.h"
#include "platform/DriveMap.h"
#include "platform/System.h"
#include "platform/Thread.h"

namespace {

using tq::TFileSystemCache;

constexpr int kNames = 200000;

std::string BenchFolder() {
    static const std::string folder = [] {
        std::string path = tq::platform::TempFolder() + "tq-bench-fsc-" +
                           std::to_string(tq::platform::TickCount());
        tq::platform::MakeDirectory(path);
        return path + "\\";
    }();
    return folder;
}

std::string NameOf(int i) {
    static const char* kExt[] = {".dll", ".exe", ".sys", ".ini", ".inf", ".log"};
    char name[32];
    std::snprintf(name, sizeof name, "f%06x%s", i * 2654435761u % 0xFFFFFF, kExt[i % 6]);
    return name;
}

// FileCache.dat with 200,000 names in one to three folders each, written once per run.
const std::string& CacheFile() {
    static const std::string file = [] {
        TFileSystemCache cache;
        std::mt19937 random(7);
        for (int i = 0; i < kNames; ++i) {
            int folders = 1 + static_cast<int>(random() % 3);
            for (int f = 0; f < folders; ++f) {
                char folder[80];
                std::snprintf(folder, sizeof folder, "c:\\program files\\vendor%03u\\app%02u\\",
                              static_cast<unsigned>(random() % 500),
                              static_cast<unsigned>(random() % 20));
                cache.AddPath(folder + NameOf(i));
            }
        }
        std::string path = BenchFolder() + "FileCache.dat";
        cache.SaveToFile(path);
        return path;
    }();
    return file;
}

void BM_LoadFileCache(benchmark::State& state) {
    const std::string& file = CacheFile();
    for (auto _ : state) {
        TFileSystemCache cache;
        cache.LoadFromFile(file, 0);
        benchmark::DoNotOptimize(cache.PathCount());
        state.counters["names"] = static_cast<double>(cache.NameCount());
        state.counters["paths"] = static_cast<double>(cache.PathCount());
    }
}
BENCHMARK(BM_LoadFileCache)->Unit(benchmark::kMillisecond);

// The window's loader rests 10 ms after every 201 lines so the window stays responsive.
void BM_LoadFileCacheWithPauses(benchmark::State& state) {
    const std::string& file = CacheFile();
    for (auto _ : state) {
        TFileSystemCache cache;
        cache.LoadFromFile(file);
        benchmark::DoNotOptimize(cache.PathCount());
    }
}
BENCHMARK(BM_LoadFileCacheWithPauses)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FindByName(benchmark::State& state) {
    static TFileSystemCache cache;
    if (cache.NameCount() == 0) cache.LoadFromFile(CacheFile(), 0);
    std::vector<std::string> names;
    for (int i = 0; i < 4096; ++i) {
        std::string name = NameOf(i * 48 % kNames);
        if (i % 2) name[0] = 'F';                // found in another case
        if (i % 8 == 0) name = "missing" + name; // and some unknown names
        names.push_back(name);
    }
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto paths = cache.FindByName(names[i++ & 4095]);
        hits += paths.size();
        benchmark::DoNotOptimize(paths);
    }
    state.counters["paths/lookup"] = static_cast<double>(hits) / static_cast<double>(i);
}
BENCHMARK(BM_FindByName);

void BM_SaveFileCache(benchmark::State& state) {
    TFileSystemCache cache;
    cache.LoadFromFile(CacheFile(), 0);
    std::string out = BenchFolder() + "Saved.dat";
    for (auto _ : state)
        cache.SaveToFile(out);
}
BENCHMARK(BM_SaveFileCache)->Unit(benchmark::kMillisecond);

// A whole cache build (creator thread at idle priority, batches to the main thread, save)
// over a Wine prefix's drive_c mapped as C:.
void BM_BuildWinePrefixDriveC(benchmark::State& state) {
    const char* prefix = std::getenv("TQ_BENCH_WINEPREFIX");
    std::string driveC = std::string(prefix ? prefix : "/tmp/fcache-prefix") + "/drive_c";
    if (!std::filesystem::is_directory(driveC)) {
        state.SkipWithError(("no Wine prefix at " + driveC).c_str());
        return;
    }
    tq::platform::MainThreadDispatcher::Instance().BindToCurrentThread();
    tq::platform::MapDrive('C', driveC, tq::platform::DriveType::Fixed);
    std::string data = BenchFolder() + "Data";
    tq::platform::MakeDirectory(data);
    for (auto _ : state) {
        TFileSystemCache cache;
        tq::TFileCacheBuilder builder(cache, data);
        tq::TFileCacheBuildResult result = builder.Run("c");
        state.counters["names"] = static_cast<double>(result.NameCount);
        state.counters["paths"] = static_cast<double>(result.PathCount);
        if (!result.Saved) state.SkipWithError(result.Error.c_str());
    }
    tq::platform::ResetDriveMap();
}
BENCHMARK(BM_BuildWinePrefixDriveC)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(tq::platform::ToHostPath(BenchFolder()), error);
    return 0;
}
