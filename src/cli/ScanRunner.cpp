#include "cli/ScanRunner.h"

#include <algorithm>
#include <atomic>

#include "platform/System.h"
#include "platform/Thread.h"

namespace tq::cli {

TScanTotals TScanRunner::Run(const TScanRequest& request) {
    // OnCounts runs on the scanners' own threads during the scan: atomic totals.
    std::atomic<uint64_t> keys{0};
    std::atomic<uint64_t> values{0};
    uint64_t rows = 0;
    int running = 0;
    std::vector<TRarAzuvezo*> scanners;

    auto create = [&](int32_t section, const std::string& customRoot) {
        TScanOptions options = request.Options;
        options.Section = section;
        options.CustomRoot = customRoot;
        auto* scanner = new TRarAzuvezo(options);
        scanner->OnFinished = [&](TRarAzuvezo& finished) {
            // The scanner releases itself after this returns: forget it here.
            std::replace(scanners.begin(), scanners.end(), &finished,
                         static_cast<TRarAzuvezo*>(nullptr));
            --running;
        };
        scanner->OnCounts = [&](TRarAzuvezo&, uint32_t valueCount, uint32_t keyCount) {
            values += valueCount;
            keys += keyCount;
        };
        scanner->OnItemFound = [&](TRarAzuvezo&, const TNewItem& item) {
            ++rows;
            if (OnRow) OnRow(item);
        };
        scanner->OnHeartbeat = [](TRarAzuvezo&) {};
        scanner->SetMirrorToUsers(true);
        scanner->SetLanguage(request.Language);
        scanners.push_back(scanner);
    };
    for (int32_t section : request.Sections)
        create(section, {});
    for (const std::string& root : request.Roots)
        create(-1, root);

    auto& dispatcher = platform::MainThreadDispatcher::Instance();
    running = static_cast<int>(scanners.size());
    const uint32_t start = platform::TickCount();
    auto totals = [&] {
        return TScanTotals{keys.load(), values.load(), rows,
                           static_cast<uint32_t>(platform::TickCount() - start)};
    };
    // Each scanner frees itself after its last report; its id is what we wait for then.
    std::vector<uint64_t> ids;
    for (TRarAzuvezo* scanner : scanners)
        ids.push_back(scanner->Id());
    // A copy: finishing scanners clear their entry in the table while we resume.
    for (TRarAzuvezo* scanner : std::vector<TRarAzuvezo*>(scanners))
        scanner->Resume();

    uint32_t lastProgress = start;
    while (running > 0) {
        dispatcher.WaitAndRun(100);
        const uint32_t now = platform::TickCount();
        if (OnProgress && static_cast<uint32_t>(now - lastProgress) >= 1000) {
            lastProgress = now;
            OnProgress(totals());
        }
    }
    // The last report is not the end: each scanner still returns from it and frees itself,
    // using the registry store and the dispatcher. Nothing the caller may free next (the
    // store of a --registry scan, the whole process) goes before they have ended.
    platform::JoinReleasedThreads(ids);
    return totals();
}

} // namespace tq::cli
