#pragma once
// TIdleExecutor: a one-shot idle-priority thread that waits a delay and then runs a
// routine, on the main thread (through the dispatcher) or on its own thread. It frees
// itself when it ends; errors raised by the routine are swallowed.
//
// Start returns a handle whose Cancel keeps a routine that has not begun from running, so a
// window that closes before the delay has passed is never called back.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Thread.h"

namespace tq {

class TIdleTask {
public:
    TIdleTask() = default;
    // Cancels the routine unless it has begun. Called on the main thread, it also makes
    // sure a main-thread routine is not running and will not run after the call.
    void Cancel();
    bool Cancelled() const;

private:
    friend class TIdleExecutor;
    explicit TIdleTask(std::shared_ptr<std::atomic<bool>> cancelled)
        : cancelled_(std::move(cancelled)) {}
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

class TIdleExecutor : public platform::TThread {
public:
    // Creates and starts an executor; it owns and frees itself.
    static TIdleTask Start(std::function<void()> routine, bool onMainThread, int32_t delayMs);

protected:
    void Execute() override;

private:
    TIdleExecutor(std::function<void()> routine, bool onMainThread, int32_t delayMs,
                  std::shared_ptr<std::atomic<bool>> cancelled);
    std::function<void()> routine_;
    bool onMainThread_;
    int32_t delayMs_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

} // namespace tq
