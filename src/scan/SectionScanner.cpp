#include "scan/SectionScanner.h"

#include "platform/System.h"
#include "scan/BuiltInExclusions.h"
#include "scan/DataAnalyzer.h"
#include "scan/ScanReporter.h"
#include "scan/SectionContext.h"
#include "scan/SectionTable.h"

namespace tq {

TSectionScanner::TSectionScanner(const TScanOptions& options)
    : platform::TThread(true), reporter_(std::make_unique<TScanReporter>(options, stop_)) {
    reporter_->Deliver = [this](const TNewItem& item) { Deliver(item); };
    analyzer_ = std::make_unique<TDataAnalyzer>(
        TAnalysisHost{
            .FindIgnoreMatch =
                [this](std::string_view text) { return reporter_->FindIgnoreMatch(text); },
            .IsNotBuiltInExclusion =
                [](std::string_view key, std::string_view entry, std::string_view data) {
                    return IsNotBuiltInExclusion(key, entry, data);
                },
            .RemovableDrives = [this]() -> std::string_view { return removableDrives_; },
            .StopRequested = [this] { return StopRequested(); },
        },
        TAnalysisFileLayer{.Answers = options.FileAnswers});
    context_ = std::make_unique<TSectionContext>(*reporter_, *analyzer_, stop_,
                                                 [this] { ReportProgress(); });
}

TSectionScanner::~TSectionScanner() = default;

const TScanOptions& TSectionScanner::Options() const {
    return reporter_->Options();
}

void TSectionScanner::SetLanguage(const TCleanerLanguage& language) {
    reporter_->SetLanguage(language);
}

void TSectionScanner::Execute() {
    // Released by the thread layer once Execute has returned and OnFinished has run.
    FreeOnTerminate = true;
    try {
        SetPriority(Options().IdlePriority ? platform::ThreadPriority::Idle
                                           : platform::ThreadPriority::Normal);
        LastPulseTick = platform::TickCount();
        try {
            if (Options().RunInThread)
                RunSection();
            else
                Synchronize([this] { RunSection(); });
        } catch (...) {
            platform::SleepMs(10);
        }
        Synchronize([this] { ReportFinalCounts(); });
    } catch (...) {
    }
    try {
        Synchronize([this] { ReportFinished(); });
    } catch (...) {
    }
}

void TSectionScanner::RunSection() {
    // A failing section ends quietly; the scanner still reports its end.
    try {
        removableDrives_ = ListNonFixedDrives();
        if (TSectionBody body = FindSectionBody(Options().Section)) body(*context_);
    } catch (...) {
    }
}

void TSectionScanner::ReportProgress() {
    try {
        PostBatchWhenDue();
        const std::uint32_t now = platform::TickCount();
        if (CountsDue(now, LastProgressTick) && OnCounts) {
            LastProgressTick = now;
            OnCounts(*this, context_->ValuesCounted, context_->KeysCounted);
            context_->ValuesCounted = 0;
            context_->KeysCounted = 0;
            PulseMainThread();
        }
    } catch (...) {
    }
}

void TSectionScanner::PulseMainThread() {
    if (StopRequested()) return;
    const std::uint32_t now = platform::TickCount();
    if (!HeartbeatDue(now, LastPulseTick)) return;
    LastPulseTick = now;
    if (!OnHeartbeat) return;
    Synchronize([this] {
        try {
            OnHeartbeat(*this);
        } catch (...) {
        }
    });
}

void TSectionScanner::Deliver(const TNewItem& item) {
    if (StopRequested() || !OnItemFound) return;
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(batchMutex_);
        if (batch_.empty()) batchStartTick_ = platform::TickCount();
        batch_.push_back(item);
        full = batch_.size() >= kBatchLimit;
    }
    PostBatchWhenDue();
    // A main thread that falls behind makes the scanner wait instead of the rows pile up.
    if (full) Synchronize([this] { TakeBatch(); });
}

void TSectionScanner::PostBatchWhenDue() {
    // One call per batch, posted once the batch is large or old enough (every wake of the
    // main thread costs a round trip, under Wine through its server): the scanner goes on
    // while the main thread takes what has gathered. The queue is first in, first out, so
    // every batch is taken before the scanner's end is reported (and the scanner is freed).
    {
        std::lock_guard<std::mutex> lock(batchMutex_);
        if (batchPosted_ || batch_.empty()) return;
        const bool large = batch_.size() >= kBatchRows;
        const bool old =
            static_cast<std::uint32_t>(platform::TickCount() - batchStartTick_) >= kBatchMs;
        if (!large && !old) return;
        batchPosted_ = true;
    }
    platform::MainThreadDispatcher::Instance().Post([this] { TakeBatch(); });
}

void TSectionScanner::TakeBatch() {
    std::vector<TNewItem> rows;
    {
        std::lock_guard<std::mutex> lock(batchMutex_);
        rows.swap(batch_);
        batchPosted_ = false;
    }
    for (const TNewItem& row : rows) {
        // Rows of a stopped scan are dropped, as a stop asks.
        if (StopRequested() || !OnItemFound) return;
        try {
            OnItemFound(*this, row);
        } catch (...) {
        }
    }
}

void TSectionScanner::ReportFinalCounts() {
    TakeBatch();
    if (!OnCounts) return;
    try {
        OnCounts(*this, context_->ValuesCounted, context_->KeysCounted);
    } catch (...) {
    }
}

void TSectionScanner::ReportFinished() {
    if (OnFinished) {
        try {
            OnFinished(*this);
        } catch (...) {
        }
    }
    analyzer_->Clear();
}

platform::DriveType TSectionScanner::DriveTypeOfText(std::string_view text) {
    if (text.empty()) return platform::DriveType::Unknown;
    std::string root;
    root += text.front();
    root += ":\\";
    return platform::DriveTypeOf(root);
}

std::string TSectionScanner::ListNonFixedDrives() {
    std::string letters;
    try {
        for (char letter = 'a'; letter <= 'z'; ++letter)
            if (DriveTypeOfText(std::string_view(&letter, 1)) != platform::DriveType::Fixed)
                letters += letter;
    } catch (...) {
        // Keep the letters gathered so far.
    }
    return letters;
}

} // namespace tq
