#pragma once
// TFixThread: runs Fix (RunFix) away from the window's thread, so the window keeps
// painting and its progress bar moves without a loop that processes messages. Progress
// and the end reach the window on the main thread.

#include <exception>
#include <functional>
#include <vector>

#include "backup/FixRunner.h"
#include "platform/Thread.h"

namespace tq::gui {

class TFixThread : public platform::TThread {
public:
    TFixThread(std::vector<TFixRow> rows, TFixOptions options)
        : rows_(std::move(rows)), options_(std::move(options)) {}
    ~TFixThread() override { WaitFor(); }

    // Main thread: rows done and row count, after every row of a run of up to 200 rows,
    // else every tenth and after the last.
    std::function<void(size_t done, size_t total)> OnProgress;
    // Main thread, once, after the last row.
    std::function<void(const std::vector<TFixRow>& rows, const TFixSummary& summary)> OnDone;

protected:
    void Execute() override {
        TFixSummary summary;
        options_.Progress = [this](size_t done, size_t total) {
            if (OnProgress && (total <= 200 || done % 10 == 0 || done == total))
                Synchronize([&] { OnProgress(done, total); });
        };
        try {
            summary = RunFix(rows_, options_);
        } catch (const std::exception& e) {
            summary.ErrorText = e.what();
        } catch (...) {
            summary.ErrorText = "Fix ended with an unknown error.";
        }
        Synchronize([&] {
            if (OnDone) OnDone(rows_, summary);
        });
    }

private:
    std::vector<TFixRow> rows_;
    TFixOptions options_;
};

} // namespace tq::gui
