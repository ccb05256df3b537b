#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/ThreadNative.h"

namespace tq::platform {

// ---- the threads of the process ------------------------------------------------------

namespace {

// Threads that have been resumed and not yet ended, and the std::thread objects of the
// self-freeing ones that ended, waiting to be joined. Never destroyed: a thread that ends
// while the process exits must still find it.
class ThreadRegistry {
public:
    static ThreadRegistry& Instance() {
        static ThreadRegistry* registry = new ThreadRegistry;
        return *registry;
    }

    std::uint64_t NewId() { return nextId_.fetch_add(1) + 1; }

    void Started() {
        std::lock_guard lock(mutex_);
        ++live_;
    }
    // The thread's last touch of anything of ours: after this it only returns.
    void Ended(std::uint64_t id, std::thread self) {
        {
            std::lock_guard lock(mutex_);
            if (self.joinable()) released_.emplace(id, std::move(self));
            --live_;
        }
        changed_.notify_all();
        MainThreadDispatcher::Instance().Wake();
    }

    // Waits until done() holds (checked under the lock), running synchronised calls on the
    // main thread.
    template <typename Done> void WaitUntil(Done done) {
        auto& dispatcher = MainThreadDispatcher::Instance();
        const bool main = dispatcher.IsMainThread();
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                if (done()) return;
                if (!main) {
                    changed_.wait(lock);
                    continue;
                }
            }
            dispatcher.WaitAndRun(50);
        }
    }

    std::thread Take(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        auto it = released_.find(id);
        if (it == released_.end()) return {};
        std::thread t = std::move(it->second);
        released_.erase(it);
        return t;
    }

    std::vector<std::thread> TakeAll() {
        std::lock_guard lock(mutex_);
        std::vector<std::thread> all;
        for (auto& [id, t] : released_)
            all.push_back(std::move(t));
        released_.clear();
        return all;
    }

    bool IsReleased(std::uint64_t id) const { return released_.count(id) != 0; }
    int Live() const { return live_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::uint64_t> nextId_{0};
    int live_ = 0;
    std::map<std::uint64_t, std::thread> released_;
};

} // namespace

void JoinReleasedThreads(const std::vector<std::uint64_t>& ids) {
    ThreadRegistry& registry = ThreadRegistry::Instance();
    for (std::uint64_t id : ids) {
        registry.WaitUntil([&] { return registry.IsReleased(id); });
        std::thread t = registry.Take(id);
        if (t.joinable()) t.join();
    }
}

void JoinAllThreads() {
    ThreadRegistry& registry = ThreadRegistry::Instance();
    registry.WaitUntil([&] { return registry.Live() == 0; });
    for (std::thread& t : registry.TakeAll())
        if (t.joinable()) t.join();
}

// ---- TThread -------------------------------------------------------------------------

struct TThread::Impl {
    std::mutex mutex;
    std::condition_variable finishedCv;
    std::thread thread;
    bool started = false;
    uint64_t nativeId = 0; // set by the worker once it runs; 0 before
};

TThread::TThread(bool /*createSuspended*/)
    : impl_(std::make_unique<Impl>()), id_(ThreadRegistry::Instance().NewId()) {}

TThread::~TThread() {
    std::thread worker;
    {
        std::lock_guard lock(impl_->mutex);
        worker = std::move(impl_->thread);
    }
    if (!worker.joinable()) return; // never resumed, or detached to free itself
    if (worker.get_id() == std::this_thread::get_id()) {
        worker.detach(); // a thread deleting itself from Execute
        return;
    }
    // The owner should have waited already; wait anyway rather than leave a thread
    // running into freed memory, pumping synchronised calls if this is the main thread.
    Terminate();
    auto& dispatcher = MainThreadDispatcher::Instance();
    if (dispatcher.IsMainThread())
        while (!finished_.load())
            dispatcher.WaitAndRun(50);
    worker.join();
}

void TThread::Resume() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->started) return;
    impl_->started = true;
    ThreadRegistry::Instance().Started();
    // Run takes the same lock first, so the std::thread is stored before the worker can
    // take it.
    impl_->thread = std::thread([this] { Run(); });
}

void TThread::SetPriority(ThreadPriority priority) {
    std::lock_guard lock(impl_->mutex);
    priority_.store(priority);
    // Only while the worker runs: after it finished its id may belong to another thread.
    if (impl_->nativeId != 0 && !finished_.load())
        detail::ApplyThreadPriority(impl_->nativeId, priority);
}

void TThread::WaitFor() {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->started) return;
        if (impl_->thread.get_id() == std::this_thread::get_id()) return;
    }
    auto& dispatcher = MainThreadDispatcher::Instance();
    if (dispatcher.IsMainThread()) {
        // The worker may be blocked in Synchronize: keep serving it.
        while (!finished_.load())
            dispatcher.WaitAndRun(50);
    } else {
        std::unique_lock lock(impl_->mutex);
        impl_->finishedCv.wait(lock, [this] { return finished_.load(); });
    }
    std::thread worker;
    {
        std::lock_guard lock(impl_->mutex);
        worker = std::move(impl_->thread);
    }
    if (worker.joinable()) worker.join();
}

void TThread::Synchronize(const std::function<void()>& fn) {
    MainThreadDispatcher::Instance().SendAndWait(fn);
}

void TThread::Run() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->nativeId = detail::CurrentNativeThreadId();
        // A new thread already runs at normal priority (Linux: inherits its creator's).
        if (priority_.load() != ThreadPriority::Normal)
            detail::ApplyThreadPriority(impl_->nativeId, priority_.load());
    }
    try {
        Execute();
    } catch (...) {
        // A worker never ends the program; Execute reports its own failures.
    }
    bool freeSelf = false;
    std::thread self;
    const std::uint64_t id = id_;
    {
        // Every synchronised call of Execute has run by now: Synchronize returns only
        // after the main thread ran the call.
        std::lock_guard lock(impl_->mutex);
        finished_.store(true);
        freeSelf = FreeOnTerminate;
        // A self-freeing thread hands its std::thread to the registry, which the program
        // joins; nothing is left detached.
        if (freeSelf) self = std::move(impl_->thread);
        impl_->finishedCv.notify_all();
    }
    MainThreadDispatcher::Instance().Wake(); // a main-thread WaitFor may be waiting
    if (freeSelf) delete this;
    // From here on nothing of the object is touched: it may be gone.
    ThreadRegistry::Instance().Ended(id, std::move(self));
}

// ---- MainThreadDispatcher ------------------------------------------------------------

namespace {
// A sender waits on a condition of its own, outside the dispatcher's lock: a scanner hands
// over every row this way, and a shared lock and condition made each hand-over several
// system calls (both sides contending for the lock, every waiting sender woken by every
// finished call). Shared by sender and main thread, so it outlives whichever lets go of it
// last, and the main thread may notify after unlocking. (Not std::binary_semaphore: the
// MinGW runtime's atomic wait never woke its waiter.)
struct PendingCall {
    std::mutex lock;
    std::condition_variable finished;
    std::atomic<bool> ran{false}; // set under the lock; read without it while yielding
    std::exception_ptr error;
};
struct QueuedCall {
    std::function<void()> owned;                     // Post
    const std::function<void()>* borrowed = nullptr; // SendAndWait: lives in the waiting caller
    std::shared_ptr<PendingCall> pending;            // SendAndWait only
};
} // namespace

struct MainThreadDispatcher::Impl {
    std::mutex mutex;
    std::condition_variable arrived; // the main thread waits for calls here
    std::deque<QueuedCall> queue;
    bool woken = false;
    std::function<void()> wake;
    std::atomic<std::thread::id> mainId;

    void Queue(QueuedCall call) {
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(call));
            handler = wake;
        }
        arrived.notify_all();
        if (handler) handler();
    }
};

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    // Never destroyed: a worker's last Wake may come while the process exits.
    static MainThreadDispatcher* instance = new MainThreadDispatcher;
    return *instance;
}

namespace {
// The dispatcher takes the thread that first asks for it as the main thread. Made here,
// while the program starts, that is the main thread: made later, the first asker might be
// a worker (a scanner that reports before the main thread has waited for anything), whose
// synchronised calls would then run on itself, beside the main thread's.
[[maybe_unused]] const bool kDispatcherMade = (MainThreadDispatcher::Instance(), true);
} // namespace

MainThreadDispatcher::MainThreadDispatcher() : impl_(std::make_unique<Impl>()) {
    impl_->mainId.store(std::this_thread::get_id());
}

void MainThreadDispatcher::BindToCurrentThread() {
    impl_->mainId.store(std::this_thread::get_id());
}

bool MainThreadDispatcher::IsMainThread() const {
    return impl_->mainId.load() == std::this_thread::get_id();
}

namespace {
constexpr int kYieldsBeforeSleep = 16;
} // namespace

void MainThreadDispatcher::SendAndWait(const std::function<void()>& fn) {
    if (IsMainThread()) {
        fn();
        return;
    }
    const auto pending = std::make_shared<PendingCall>();
    impl_->Queue(QueuedCall{{}, &fn, pending});
    // Most calls (a row added to a list) take the main thread a few microseconds: giving up
    // the processor a few times first is cheaper than sleeping and being woken.
    for (int i = 0; i < kYieldsBeforeSleep && !pending->ran.load(std::memory_order_acquire); ++i)
        std::this_thread::yield();
    if (!pending->ran.load(std::memory_order_acquire)) {
        std::unique_lock lock(pending->lock);
        pending->finished.wait(lock, [&] { return pending->ran.load(); });
    }
    if (pending->error) std::rethrow_exception(pending->error);
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
    impl_->Queue(QueuedCall{std::move(fn), nullptr, nullptr});
}

int MainThreadDispatcher::RunPending() {
    size_t budget;
    {
        std::lock_guard lock(impl_->mutex);
        budget = impl_->queue.size();
    }
    int ran = 0;
    for (; budget > 0; --budget) {
        QueuedCall call;
        {
            std::lock_guard lock(impl_->mutex);
            if (impl_->queue.empty()) break; // a nested RunPending took the rest
            call = std::move(impl_->queue.front());
            impl_->queue.pop_front();
        }
        std::exception_ptr error;
        try {
            if (call.borrowed)
                (*call.borrowed)();
            else if (call.owned)
                call.owned();
        } catch (...) {
            error = std::current_exception(); // handed to the waiting sender, or dropped
        }
        if (call.pending) {
            {
                std::lock_guard lock(call.pending->lock);
                call.pending->error = std::move(error);
                call.pending->ran.store(true, std::memory_order_release);
            }
            call.pending->finished.notify_one();
        }
        ++ran;
    }
    return ran;
}

int MainThreadDispatcher::WaitAndRun(uint32_t timeoutMs) {
    {
        std::unique_lock lock(impl_->mutex);
        impl_->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [this] { return !impl_->queue.empty() || impl_->woken; });
        impl_->woken = false;
    }
    return RunPending();
}

void MainThreadDispatcher::Wake() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->woken = true;
    }
    impl_->arrived.notify_all();
}

void MainThreadDispatcher::SetWakeHandler(std::function<void()> wake) {
    std::lock_guard lock(impl_->mutex);
    impl_->wake = std::move(wake);
}

} // namespace tq::platform
