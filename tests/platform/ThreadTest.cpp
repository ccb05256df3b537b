// Worker threads and the calls they hand to the main thread (the test runner's thread,
// bound as the main thread by the test main).
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sched.h>
#endif

#include "platform/System.h"
#include "platform/Thread.h"

namespace tq::platform {
namespace {

// Pumps the main-thread queue until done() holds; a generous bound turns a hang into a
// failure instead of a stuck test run.
template <typename Done> bool PumpUntil(Done done) {
    auto& dispatcher = MainThreadDispatcher::Instance();
    const uint32_t start = TickCount();
    while (!done()) {
        if (static_cast<uint32_t>(TickCount() - start) > 60000) return false;
        dispatcher.WaitAndRun(100);
    }
    return true;
}

// A journal written from both threads.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> events;
    void Add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// Makes `count` synchronised calls; each call checks it runs on the main thread while the
// worker waits, and the worker checks each call has run when Synchronize returns.
class SyncWorker : public TThread {
public:
    SyncWorker(Journal& journal, int count, std::atomic<bool>* destroyed = nullptr)
        : journal_(journal), count_(count), destroyed_(destroyed) {}
    ~SyncWorker() override {
        journal_.Add("destroyed");
        if (destroyed_) destroyed_->store(true);
    }
    std::atomic<int> failures{0};

protected:
    void Execute() override {
        for (int i = 0; i < count_; ++i) {
            bool ran = false;
            Synchronize([&, i] {
                if (!MainThreadDispatcher::Instance().IsMainThread()) ++failures;
                if (returned_.load() != i) ++failures; // the worker went on too early
                ran = true;
                journal_.Add("call " + std::to_string(i));
            });
            if (!ran) ++failures;
            returned_.store(i + 1);
        }
        journal_.Add("execute returned");
    }

private:
    Journal& journal_;
    int count_;
    std::atomic<bool>* destroyed_;
    std::atomic<int> returned_{0};
};

TEST(TThread, SynchronizedCallsRunOnTheMainThreadInOrder) {
    Journal journal;
    SyncWorker worker(journal, 5);
    EXPECT_FALSE(worker.Finished());
    worker.Resume();
    ASSERT_TRUE(PumpUntil([&] { return worker.Finished(); }));
    worker.WaitFor();
    EXPECT_EQ(worker.failures.load(), 0);
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"call 0", "call 1", "call 2", "call 3",
                                                          "call 4", "execute returned"}));
}

TEST(TThread, FreeOnTerminateReleasesAfterTheLastSynchronizedCall) {
    Journal journal;
    std::atomic<bool> destroyed{false};
    auto* worker = new SyncWorker(journal, 3, &destroyed);
    worker->FreeOnTerminate = true;
    worker->Resume(); // from here on the worker owns itself
    ASSERT_TRUE(PumpUntil([&] { return destroyed.load(); }));
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"call 0", "call 1", "call 2",
                                                          "execute returned", "destroyed"}));
}

TEST(TThread, NeverResumedThreadIsDestroyedWithoutRunning) {
    Journal journal;
    {
        SyncWorker worker(journal, 1);
        worker.WaitFor(); // returns at once: nothing runs
    }
    EXPECT_EQ(journal.Events(), std::vector<std::string>{"destroyed"});
}

class LoopWorker : public TThread {
public:
    std::atomic<bool> looping{false};
    std::atomic<int> synchronised{0};
    ThreadPriority seenPriority = ThreadPriority::Normal;
    bool idlePolicy = false;

protected:
    void Execute() override {
        seenPriority = Priority();
#ifndef _WIN32
        idlePolicy = sched_getscheduler(0) == SCHED_IDLE;
#endif
        SetPriority(ThreadPriority::AboveNormal); // refused without privileges: ignored
        SetPriority(ThreadPriority::Normal);
        looping = true;
        while (!Terminated()) {
            Synchronize([this] { ++synchronised; }); // WaitFor must keep serving these
            SleepMs(1);
        }
    }
};

TEST(TThread, TerminateEndsTheLoopAndWaitForServesSynchronize) {
    LoopWorker worker;
    worker.SetPriority(ThreadPriority::Idle); // before Resume: applied when it starts
    EXPECT_EQ(worker.Priority(), ThreadPriority::Idle);
    worker.Resume();
    worker.Resume(); // a second resume changes nothing
    ASSERT_TRUE(PumpUntil([&] { return worker.looping.load() && worker.synchronised.load() > 0; }));
    EXPECT_FALSE(worker.Finished());
    worker.Terminate();
    EXPECT_TRUE(worker.Terminated());
    worker.WaitFor(); // on the main thread, while the worker may sit in Synchronize
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(worker.seenPriority, ThreadPriority::Idle);
#ifndef _WIN32
    EXPECT_TRUE(worker.idlePolicy);
#endif
    EXPECT_EQ(worker.Priority(), ThreadPriority::Normal);
}

TEST(TThread, WaitForFromAnotherThreadWhileTheMainThreadPumps) {
    LoopWorker worker;
    worker.Resume();
    ASSERT_TRUE(PumpUntil([&] { return worker.looping.load(); }));
    std::atomic<bool> waited{false};
    std::thread other([&] {
        worker.Terminate();
        worker.WaitFor();
        waited = worker.Finished();
    });
    const bool done = PumpUntil([&] { return waited.load(); });
    other.join();
    EXPECT_TRUE(done);
}

class ThrowingWorker : public TThread {
public:
    std::string caught;
    bool reachedEnd = false;

protected:
    void Execute() override {
        try {
            Synchronize([] { throw std::runtime_error("from the call"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        reachedEnd = true;
        throw std::logic_error("escapes Execute"); // swallowed by the thread
    }
};

TEST(TThread, ExceptionsOfACallReachTheWorkerNotTheMainThread) {
    ThrowingWorker worker;
    worker.Resume();
    ASSERT_TRUE(PumpUntil([&] { return worker.Finished(); })); // RunPending did not throw
    worker.WaitFor();
    EXPECT_EQ(worker.caught, "from the call");
    EXPECT_TRUE(worker.reachedEnd);
}

// A self-freeing thread whose last report has run is not ended yet: it still leaves its
// synchronised call and frees itself. Whoever frees what it uses next waits for that with
// JoinReleasedThreads; this thread takes its time over its destructor to show it.
class SlowToEnd : public TThread {
public:
    SlowToEnd(std::atomic<bool>& reported, std::atomic<bool>& destroyed)
        : reported_(reported), destroyed_(destroyed) {
        FreeOnTerminate = true;
    }
    ~SlowToEnd() override {
        SleepMs(200);
        destroyed_.store(true);
    }

protected:
    void Execute() override {
        Synchronize([this] { reported_.store(true); });
    }

private:
    std::atomic<bool>& reported_;
    std::atomic<bool>& destroyed_;
};

TEST(TThread, JoiningReleasedThreadsWaitsUntilTheyHaveFreedThemselves) {
    std::atomic<bool> reported{false}, destroyed{false};
    auto* thread = new SlowToEnd(reported, destroyed);
    const std::uint64_t id = thread->Id();
    thread->Resume();
    ASSERT_TRUE(PumpUntil([&] { return reported.load(); }));
    // The last report has run; the thread has not ended.
    EXPECT_FALSE(destroyed.load());
    JoinReleasedThreads({id});
    EXPECT_TRUE(destroyed.load());

    // The same for every thread at once, as a program does before it exits.
    std::atomic<bool> reported2{false}, destroyed2{false};
    (new SlowToEnd(reported2, destroyed2))->Resume();
    ASSERT_TRUE(PumpUntil([&] { return reported2.load(); }));
    JoinAllThreads();
    EXPECT_TRUE(destroyed2.load());
}

TEST(MainThreadDispatcher, PostedCallsRunInOrderAndWakeTheHandler) {
    auto& dispatcher = MainThreadDispatcher::Instance();
    EXPECT_TRUE(dispatcher.IsMainThread());
    std::atomic<int> wakes{0};
    dispatcher.SetWakeHandler([&] { ++wakes; });
    std::vector<int> order;
    std::thread poster([&] {
        EXPECT_FALSE(dispatcher.IsMainThread());
        dispatcher.Post([&] { order.push_back(1); });
        dispatcher.Post([] { throw std::runtime_error("dropped"); });
        dispatcher.Post([&] { order.push_back(2); });
    });
    poster.join();
    dispatcher.SetWakeHandler(nullptr);
    EXPECT_EQ(wakes.load(), 3);
    EXPECT_EQ(dispatcher.RunPending(), 3); // the throwing call counts and stops nothing
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(dispatcher.RunPending(), 0);
    EXPECT_EQ(dispatcher.WaitAndRun(0), 0);

    // On the main thread a blocking call runs at once (waiting for itself would hang).
    bool ran = false;
    dispatcher.SendAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(MainThreadDispatcher, WakeEndsAWaitWithoutACall) {
    auto& dispatcher = MainThreadDispatcher::Instance();
    std::thread waker([&] { dispatcher.Wake(); });
    waker.join();
    EXPECT_EQ(dispatcher.WaitAndRun(60000), 0); // returns at once: the wake is remembered
}

} // namespace
} // namespace tq::platform
