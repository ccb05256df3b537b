/*
 * Checks that TIdleExecutor::Start runs a callback either through the main thread's dispatcher
 * after a delay or on a thread of its own, that an exception thrown by one callback does not stop
 * later ones, and that a cancelled TIdleTask never runs. Each callback captures a shared_ptr to
 * its flags, so the lambda may safely run after the test frame is gone. PumpUntil drives the main
 * dispatcher so that main-thread callbacks get their turn while the test waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

#include "app/IdleExecutor.h"
#include "platform/System.h"
#include "platform/Thread.h"

namespace tq {
namespace {

// Runs the main thread's queue until done holds or about ten seconds have passed.
template <typename Condition> bool PumpUntil(Condition done) {
    auto& dispatcher = platform::MainThreadDispatcher::Instance();
    // The unsigned subtraction in the deadline check still gives the elapsed ticks if the counter
    // wraps between the two reads.
    const uint32_t start = platform::TickCount();
    while (!done()) {
        if (platform::TickCount() - start > 10000) return false;
        // Runs pending main-thread work; done is tested again after each call, so a callback run
        // here can be the one that ends the loop.
        dispatcher.WaitAndRun(20);
    }
    return true;
}

TEST(IdleExecutor, RunsOnTheMainThreadNoSoonerThanItsDelay) {
    struct Outcome {
        std::atomic<bool> ran{false};
        std::atomic<uint32_t> after{0};
        bool onMain = false;
    };
    // Shared ownership keeps Outcome alive if the callback fires after the test has already failed
    // and returned.
    auto outcome = std::make_shared<Outcome>();
    const uint32_t start = platform::TickCount();
    TIdleExecutor::Start(
        [outcome, start] {
            outcome->onMain = platform::MainThreadDispatcher::Instance().IsMainThread();
            outcome->after = platform::TickCount() - start;
            outcome->ran = true;
        },
        true, 300);
    ASSERT_TRUE(PumpUntil([&] { return outcome->ran.load(); }));
    EXPECT_GE(outcome->after.load(), 300u);
    EXPECT_TRUE(outcome->onMain);
}

TEST(IdleExecutor, RunsOnItsOwnThreadAndSwallowsErrors) {
    auto thrown = std::make_shared<std::atomic<bool>>(false);
    auto second = std::make_shared<std::atomic<bool>>(false);
    TIdleExecutor::Start(
        [thrown] {
            thrown->store(true);
            throw std::runtime_error("idle task failed");
        },
        false, 0);
    TIdleExecutor::Start(
        [second] { second->store(!platform::MainThreadDispatcher::Instance().IsMainThread()); },
        false, 0);
    // second becomes true only when its task ran off the main thread, and it is queued after the
    // throwing task, so both flags together show that the exception did not stop the executor.
    EXPECT_TRUE(PumpUntil([&] { return thrown->load() && second->load(); }));
}

TEST(IdleExecutor, ACancelledTaskNeverRuns) {
    auto ran = std::make_shared<std::atomic<bool>>(false);
    auto marker = std::make_shared<std::atomic<bool>>(false);
    // Each placement is cancelled straight after Start, well within its 200 delay.
    for (bool onMain : {true, false}) {
        TIdleTask task = TIdleExecutor::Start([ran] { ran->store(true); }, onMain, 200);
        task.Cancel();
        EXPECT_TRUE(task.Cancelled());
    }
    // A later task with a longer delay has run once both cancelled ones had their turn.
    TIdleExecutor::Start([marker] { marker->store(true); }, true, 400);
    ASSERT_TRUE(PumpUntil([&] { return marker->load(); }));
    EXPECT_FALSE(ran->load());
}

} // namespace
} // namespace tq
