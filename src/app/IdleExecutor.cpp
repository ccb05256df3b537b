/*
 * Runs a routine once after a delay, on an idle-priority thread that frees itself. A shared atomic
 * flag links the returned TIdleTask to the thread, so either one can outlive the other.
 */
#include "app/IdleExecutor.h"

#include "platform/System.h"

namespace tq {

void TIdleTask::Cancel() {
    // A default-constructed task has no flag: Cancel does nothing and Cancelled returns false.
    if (cancelled_) cancelled_->store(true);
}

bool TIdleTask::Cancelled() const {
    return cancelled_ && cancelled_->load();
}

TIdleTask TIdleExecutor::Start(std::function<void()> routine, bool onMainThread, int32_t delayMs) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto* executor = new TIdleExecutor(std::move(routine), onMainThread, delayMs, cancelled);
    // This is set before Resume, so the thread deletes itself and the pointer is not touched after
    // Resume.
    executor->FreeOnTerminate = true;
    executor->SetPriority(platform::ThreadPriority::Idle);
    executor->Resume();
    return TIdleTask(std::move(cancelled));
}

TIdleExecutor::TIdleExecutor(std::function<void()> routine, bool onMainThread, int32_t delayMs,
                             std::shared_ptr<std::atomic<bool>> cancelled)
    : routine_(std::move(routine)), onMainThread_(onMainThread), delayMs_(delayMs),
      cancelled_(std::move(cancelled)) {}

void TIdleExecutor::Execute() {
    if (delayMs_ > 0) platform::SleepMs(static_cast<uint32_t>(delayMs_));
    try {
        if (onMainThread_) {
            // Checked on the main thread, where a window cancels before it goes away.
            Synchronize([this] {
                // The flag is tested inside Synchronize, so a Cancel made on the main thread comes
                // either before this check or after the routine ends.
                if (!cancelled_->load()) routine_();
            });
        } else if (!cancelled_->load()) {
            routine_();
        }
    } catch (...) {
        // An idle task's failure never reaches the user.
    }
}

} // namespace tq
