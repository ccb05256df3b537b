// The memory registry store as the console front end uses it: loading an exported
// registry from .reg text, and walking keys with many subkeys through TFastRegistry.

#include <benchmark/benchmark.h>

#include <string>

#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegFile.h"

namespace {

// A CLSID-like key with `count` subkeys of two values each, as .reg text.
std::string ClassesText(int count) {
    // The header line a .reg export starts with; each subkey then adds a key line, a default value
    // "@" and a ThreadingModel string, with a blank line after each key.
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    char guid[64];
    for (int i = 0; i < count; ++i) {
        // The first group is i times a constant in unsigned arithmetic, wrapping modulo 2^32, so
        // names do not arrive in index order; the last group is i itself, which keeps every name
        // distinct (i = 0 gives {00000000-0000-0000-C000-000000000000}).
        std::snprintf(guid, sizeof guid, "{%08X-0000-0000-C000-%012d}", i * 2654435761u, i);
        text += "[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\";
        text += guid;
        // Backslashes are doubled twice, once for the C++ literal and once for .reg string
        // escaping, so the parsed value reads C:\Windows\System32\libN.dll.
        text += "\\InprocServer32]\r\n@=\"C:\\\\Windows\\\\System32\\\\lib";
        text += std::to_string(i);
        text += ".dll\"\r\n\"ThreadingModel\"=\"Apartment\"\r\n\r\n";
    }
    return text;
}

void LoadRegText(benchmark::State& state) {
    // Built once, outside the loop, so only parsing and applying are timed.
    const std::string text = ClassesText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh store each pass, so every load starts from an empty registry.
        tq::MemoryRegistryStore store;
        tq::RegFileContent content;
        std::string error;
        if (!tq::ParseRegText(text, "bench.reg", content, error) ||
            !tq::ApplyRegContent(store, content, error))
            state.SkipWithError(error.c_str());
    }
    // Iterations times text size, so the report shows .reg text throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(LoadRegText)->Arg(10000)->Unit(benchmark::kMillisecond);

void ListAndReadSubkeys(benchmark::State& state) {
    auto store = std::make_shared<tq::MemoryRegistryStore>();
    tq::RegFileContent content;
    std::string error;
    // The keys are written under HKEY_LOCAL_MACHINE\Software\Classes and read back below through
    // HKEY_CLASSES_ROOT.
    tq::ParseRegText(ClassesText(static_cast<int>(state.range(0))), "bench.reg", content, error);
    tq::ApplyRegContent(*store, content, error);
    for (auto _ : state) {
        tq::TFastRegistry reg(store);
        reg.OpenKeyReadOnly("HKEY_CLASSES_ROOT\\CLSID");
        std::vector<std::string> names;
        reg.GetKeyNames(names);
        size_t total = 0;
        for (const std::string& name : names) {
            // One TFastRegistry per subkey, opened by full path, while reg stays on CLSID for the
            // listing.
            tq::TFastRegistry sub(store);
            if (sub.OpenKeyReadOnly("HKEY_CLASSES_ROOT\\CLSID\\" + name + "\\InprocServer32"))
                total += sub.ReadString("@").size();
        }
        // Keeps the summed default-value lengths alive so the reads are not optimised away.
        benchmark::DoNotOptimize(total);
    }
    // One item per subkey listed and read.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ListAndReadSubkeys)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
