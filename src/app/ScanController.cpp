#include "app/ScanController.h"

#include "app/RowFolder.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "files/FileAttributeMemo.h"
#include "platform/CaseFold.h"
#include "platform/System.h"
#include "platform/Thread.h"
#include "scan/SectionTable.h"

namespace tq {

std::vector<int32_t> SectionsOfMode(bool deepMode) {
    const int32_t count = deepMode ? kDeepModeSections : kNormalModeSections;
    std::vector<int32_t> sections;
    for (int32_t section = 1; section <= count; ++section)
        sections.push_back(section);
    return sections;
}

// One scan. Its scanners hold it (through their callbacks) until they have released
// themselves, so a late call of a scanner always finds its own scan, never the next one.
struct TScanController::TRun {
    // OnCounts runs on the scanners' own threads during the scan: atomic totals.
    std::atomic<uint64_t> Keys{0};
    std::atomic<uint64_t> Values{0};
    TRowFolder Folder;
    // Rows changed since the owner was last told (told at every heartbeat and at the end:
    // a key with thousands of findings changes its row thousands of times).
    std::unordered_set<uint64_t> Changed;
    std::vector<TSectionScanner*> Live; // reported no end yet
    uint32_t StartTick = 0;
    uint32_t ElapsedMs = 0;
    bool Ended = false;
    bool Stopped = false;
};

TScanController::TScanController() = default;

TScanController::~TScanController() {
    StopAndWait();
}

size_t TScanController::Start(const TScanRequest& request) {
    End();
    auto run = std::make_shared<TRun>();
    current_ = run;
    // The scanners of one scan ask about the same files: they share the answers.
    auto answers = std::make_shared<TFileAttributeMemo>();
    auto create = [&](int32_t section, const std::string& customRoot) {
        TScanOptions options = request.Options;
        options.FileAnswers = answers;
        options.Section = section;
        options.CustomRoot = customRoot;
        auto* scanner = new TSectionScanner(options);
        scanner->OnFinished = [this, run](TSectionScanner& finished) {
            ScannerFinished(run, finished);
        };
        scanner->OnCounts = [run](TSectionScanner&, uint32_t valueCount, uint32_t keyCount) {
            run->Values += valueCount;
            run->Keys += keyCount;
        };
        scanner->OnItemFound = [this, run](TSectionScanner&, const TNewItem& item) {
            if (run != current_ || run->Ended) return;
            Deliver(*run, run->Folder.Add(item));
        };
        scanner->OnHeartbeat = [this, run](TSectionScanner&) {
            if (run != current_ || run->Ended) return;
            TellChanges(*run);
            if (OnHeartbeat) OnHeartbeat();
        };
        scanner->SetLanguage(request.Language);
        run->Live.push_back(scanner);
    };
    for (int32_t section : request.Sections)
        create(section, {});
    for (const std::string& root : request.Roots)
        create(-1, root);

    for (TSectionScanner* scanner : run->Live)
        startedIds_.push_back(scanner->Id());
    run->StartTick = platform::TickCount();
    const size_t count = run->Live.size();
    // A copy: a scanner's end report clears its entry, and none can arrive before the main
    // thread runs its queue again, so every scanner is resumed exactly once.
    for (TSectionScanner* scanner : std::vector<TSectionScanner*>(run->Live))
        scanner->Resume();
    if (count == 0) Finish(*run);
    return count;
}

bool TScanController::Scanning() const {
    return current_ && !current_->Ended;
}

TScanTotals TScanController::Totals() const {
    if (!current_) return {};
    const uint32_t elapsed =
        current_->Ended ? current_->ElapsedMs
                        : static_cast<uint32_t>(platform::TickCount() - current_->StartTick);
    return TScanTotals{current_->Keys.load(), current_->Values.load(), current_->Folder.RowCount(),
                       elapsed, current_->Stopped};
}

std::vector<TNewItem> TScanController::Rows() const {
    std::vector<TNewItem> rows;
    if (!current_) return rows;
    for (const TNewItem* row : current_->Folder.Rows())
        rows.push_back(*row);
    return rows;
}

void TScanController::Deliver(TRun& run, const TFoldStep& step) {
    if (step.Kind == TFoldStep::TKind::Added) {
        if (OnRow) OnRow(*step.Row);
        if (!step.Absorbed.empty()) {
            for (uint64_t id : step.Absorbed)
                run.Changed.erase(id);
            if (OnRowsAbsorbed) OnRowsAbsorbed(step.Absorbed);
        }
    } else if (step.Kind == TFoldStep::TKind::Merged) {
        run.Changed.insert(step.Row->RowId);
    }
}

void TScanController::TellChanges(TRun& run) {
    std::unordered_set<uint64_t> changed;
    changed.swap(run.Changed);
    if (!OnRowChanged) return;
    for (uint64_t id : changed)
        if (const TNewItem* row = run.Folder.Row(id)) OnRowChanged(*row);
}

void TScanController::ScannerFinished(const std::shared_ptr<TRun>& run, TSectionScanner& scanner) {
    // The scanner releases itself after this returns: forget it here.
    std::erase(run->Live, &scanner);
    if (run->Live.empty() && !run->Ended && run == current_) Finish(*run);
}

void TScanController::End() {
    if (!Scanning()) return;
    // The scanners still running go on to their next test of the stop flag, then end.
    for (TSectionScanner* scanner : current_->Live)
        scanner->RequestStop();
    Finish(*current_);
}

void TScanController::Finish(TRun& run) {
    TellChanges(run);
    run.Ended = true;
    run.ElapsedMs = static_cast<uint32_t>(platform::TickCount() - run.StartTick);
    if (OnFinished) OnFinished(Totals());
}

void TScanController::StopAndWait() {
    if (current_) {
        for (TSectionScanner* scanner : current_->Live)
            scanner->RequestStop();
        current_->Ended = true;
    }
    // Scans ended earlier have only stopped scanners left; none reaches the owner now.
    // Their last reports still run (on this thread, while we wait), then each scanner
    // leaves its thread and frees itself: only then is the owner safe to go.
    std::vector<uint64_t> ids;
    ids.swap(startedIds_);
    platform::JoinReleasedThreads(ids);
}

TScanTotals TScanController::Run(const TScanRequest& request,
                                 const std::function<void(const TScanTotals&)>& onProgress,
                                 const std::function<bool()>& stop) {
    Start(request);
    auto& dispatcher = platform::MainThreadDispatcher::Instance();
    uint32_t lastProgress = platform::TickCount();
    while (Scanning()) {
        dispatcher.WaitAndRun(100);
        if (stop && stop()) {
            End();
            current_->Stopped = true;
        }
        const uint32_t now = platform::TickCount();
        if (onProgress && static_cast<uint32_t>(now - lastProgress) >= 1000) {
            lastProgress = now;
            onProgress(Totals());
        }
    }
    // The last report is not the end: each scanner still returns from it and frees itself,
    // using the registry store and the dispatcher. Nothing the caller may free next (the
    // store of a --registry scan, the whole process) goes before they have ended.
    std::vector<uint64_t> ids;
    ids.swap(startedIds_);
    platform::JoinReleasedThreads(ids);
    return Totals();
}

} // namespace tq
