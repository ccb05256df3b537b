// Backing up and removing rows on the memory store: each value row is BackupValue followed
// by RemoveValue (as Fix does), and a key row BackupKey followed by RemoveKeyTree. The
// cost must grow linearly with the number of rows: Entries.reg is appended to, never
// rewritten.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backup/BackupTool.h"
#include "files/FileFunctions.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"

namespace {

// Each key holds this many values, so row i lives under key i / 100: rows 0 to 99 share Key0, and
// row 250 falls in Key2.
constexpr int kValuesPerKey = 100;

std::string KeyPath(int index) {
    return "Software\\Bench\\Key" + std::to_string(index / kValuesPerKey);
}

// Values Value<i> spread over keys of kValuesPerKey each, string data like a file path.
std::shared_ptr<tq::MemoryRegistryStore> Seed(int rows) {
    auto store = std::make_shared<tq::MemoryRegistryStore>();
    tq::TFastRegistry reg(store);
    for (int i = 0; i < rows; ++i) {
        // Opens the key, creating it, at every multiple of kValuesPerKey; the following
        // WriteString calls go to this current key until the next one is opened.
        if (i % kValuesPerKey == 0) reg.OpenKey("HKEY_CURRENT_USER\\" + KeyPath(i), true);
        reg.WriteString("Value" + std::to_string(i),
                        "C:\\Program Files\\Vendor\\Product " + std::to_string(i) + "\\app.exe");
    }
    return store;
}

// A temporary folder for the backups, deleted with everything in it when the benchmark function
// returns.
class BackupFolder {
public:
    BackupFolder()
        : path_(tq::platform::TempFolder() + "tq-bench-backup-" +
                std::to_string(tq::platform::TickCount()) + "\\") {
        // The path keeps its trailing backslash for the backup tool, so the backslash is cut off
        // before the folder is created.
        tq::platform::MakeDirectory(path_.substr(0, path_.size() - 1));
    }
    ~BackupFolder() { tq::DeleteFolderTree(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void BM_BackUpAndRemoveValueRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    // One folder serves every iteration, and each iteration starts a new backup in it.
    BackupFolder folder;
    for (auto _ : state) {
        // Seeding is left out of the timing so only backup and removal are measured; each
        // iteration needs a new store because the previous one removed every row.
        state.PauseTiming();
        auto store = Seed(rows);
        state.ResumeTiming();
        tq::TBackupTool tool(store);
        tool.BeginBackup(folder.Path(), "bench", "Tavenquist", "1.0", 1);
        for (int i = 0; i < rows; ++i) {
            const std::string name = "Value" + std::to_string(i);
            // RemoveValue runs only when BackupValue succeeded. SkipWithError marks the run as
            // failed, but the loop keeps going.
            if (!tool.BackupValue("HKEY_CURRENT_USER", KeyPath(i), name) ||
                !tool.RemoveValue("HKEY_CURRENT_USER", KeyPath(i), name))
                state.SkipWithError("a row was not backed up and removed");
        }
    }
    // Complexity is fitted over the row counts, 1000 and 10000, and is expected to be linear.
    state.SetComplexityN(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_BackUpAndRemoveValueRows)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_BackUpAndRemoveKeyRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    // 1000 rows give 10 keys of 100 values each. Items are still counted as rows, so both
    // benchmarks report the same units.
    const int keys = rows / kValuesPerKey;
    BackupFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = Seed(rows);
        state.ResumeTiming();
        tq::TBackupTool tool(store);
        tool.BeginBackup(folder.Path(), "bench", "Tavenquist", "1.0", 1);
        for (int k = 0; k < keys; ++k) {
            // KeyPath of k * kValuesPerKey is the path of key k, the key that Seed filled with
            // rows k*100 to k*100+99.
            const std::string path = KeyPath(k * kValuesPerKey);
            if (!tool.BackupKey("HKEY_CURRENT_USER", path) ||
                !tool.RemoveKeyTree("HKEY_CURRENT_USER", path))
                state.SkipWithError("a key was not backed up and removed");
        }
    }
    state.SetComplexityN(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_BackUpAndRemoveKeyRows)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
