// The result list with the row count of a scan of a large registry (100,000 rows): filling
// through AddItem and the heartbeat, FlushAll, sorting every column both ways, deleting
// all or half of the rows checked, and clearing. A window mirrors the model, so the
// model's own cost is what keeps the main thread busy. max_step_ms is the longest single
// call while rows arrive (the window answers no messages during it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/ListViewSorter.h"
#include "app/ResultListModel.h"

namespace {

constexpr int kRows = 100000;

// Rows shaped like a scan's: shortened key, entry, problem, and the full key hidden.
void AddRows(tq::TResultListModel& list, int rows) {
    const char* problems[] = {"Missing file: C:\\Program Files\\Vendor\\app",
                              "Invalid class registration", "Empty key", "Obsolete software key"};
    for (int i = 0; i < rows; ++i) {
        const std::string key =
            "Software\\Vendor" + std::to_string(i % 997) + "\\Product" + std::to_string(i);
        list.AddItem("HKLM\\" + key, {i % 3 == 0 ? "@" : "Value" + std::to_string(i % 50),
                                      std::string(problems[i % 4]) + std::to_string(i % 89),
                                      "HKEY_LOCAL_MACHINE\\" + key});
    }
}

void Filled(tq::TResultListModel& list) {
    list.SetColumnCount(3);
    AddRows(list, kRows);
    list.FlushAll();
}

void BM_AddItemAndHeartBeat(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        tq::TResultListModel list;
        list.SetColumnCount(3);
        auto timed = [&longest](auto&& step) {
            const auto start = std::chrono::steady_clock::now();
            step();
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
        };
        // Rows arrive one synchronised call at a time, with a tick now and then.
        for (int i = 0; i < kRows; ++i) {
            timed([&] { AddRows(list, 1); });
            if (i % 5000 == 4999) timed([&] { list.HeartBeat(); });
        }
        while (list.QueueCount() > 0)
            timed([&] { list.HeartBeat(); });
        benchmark::DoNotOptimize(list.ItemCount());
    }
    state.counters["max_step_ms"] = longest;
}
BENCHMARK(BM_AddItemAndHeartBeat)->Unit(benchmark::kMillisecond);

void BM_FlushAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        tq::TResultListModel list;
        AddRows(list, 2500); // below the queue limit: everything still queued
        state.ResumeTiming();
        list.FlushAll();
        state.PauseTiming();
        AddRows(list, kRows);
        state.ResumeTiming();
        list.FlushAll();
        benchmark::DoNotOptimize(list.ItemCount());
    }
}
BENCHMARK(BM_FlushAll)->Unit(benchmark::kMillisecond);

// Arguments: column, direction.
void BM_SortColumn(benchmark::State& state) {
    tq::TResultListModel list;
    Filled(list);
    tq::TListViewSorter sorter;
    for (auto _ : state) {
        sorter.SetDirection(static_cast<int32_t>(state.range(1)));
        sorter.SortList(list, static_cast<int>(state.range(0)), false);
    }
    state.SetLabel("style " + std::to_string(static_cast<int>(sorter.Style())));
}
BENCHMARK(BM_SortColumn)->ArgsProduct({{0, 1, 2}, {1, -1}})->Unit(benchmark::kMillisecond);

// Times op on a freshly filled list, once per iteration.
template <typename Op> void OnFilledList(benchmark::State& state, Op op) {
    for (auto _ : state) {
        state.PauseTiming();
        tq::TResultListModel list;
        Filled(list);
        state.ResumeTiming();
        op(list);
        benchmark::DoNotOptimize(list.ItemCount());
    }
}

// Argument: every n-th row checked (1: all, 2: half).
void BM_CheckAndDeleteSelected(benchmark::State& state) {
    const auto step = static_cast<size_t>(state.range(0));
    OnFilledList(state, [step](tq::TResultListModel& list) {
        list.BeginUpdate();
        for (size_t i = 0; i < list.ItemCount(); i += step)
            list.SetChecked(i, true);
        list.EndUpdate();
        list.DeleteSelected();
    });
}
BENCHMARK(BM_CheckAndDeleteSelected)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ClearAll(benchmark::State& state) {
    OnFilledList(state, [](tq::TResultListModel& list) { list.ClearAll(); });
}
BENCHMARK(BM_ClearAll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
