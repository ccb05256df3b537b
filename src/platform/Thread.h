#pragma once
// Worker threads with a blocking call into the main thread.
//
// A TThread is created suspended so its fields and callbacks can be set first; Resume
// starts Execute. With FreeOnTerminate set, the object deletes itself once Execute has
// returned and its last synchronised call has run; the owner must not touch it after
// Resume. Synchronize(fn) queues fn on the main-thread dispatcher and blocks the worker
// until the main thread has run it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace tq::platform {

enum class ThreadPriority { Idle, Normal, AboveNormal };

class TThread {
public:
    explicit TThread(bool createSuspended = true);
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Resume();
    void SetPriority(ThreadPriority priority);
    ThreadPriority Priority() const { return priority_; }
    // Sets the termination flag; Execute's loops test Terminated().
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    // Waits for Execute to return. Not allowed with FreeOnTerminate.
    void WaitFor();
    bool Finished() const { return finished_.load(); }

    bool FreeOnTerminate = false;

protected:
    virtual void Execute() = 0;
    // Runs fn on the main thread while this thread waits. Called from the main thread
    // itself, it runs fn directly.
    void Synchronize(const std::function<void()>& fn);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    ThreadPriority priority_ = ThreadPriority::Normal;
    void Run();
};

// The queue of calls waiting for the main thread. The thread that first touches the
// dispatcher (normally main) is the main thread; tests may re-bind it with BindToCurrentThread.
class MainThreadDispatcher {
public:
    static MainThreadDispatcher& Instance();

    void BindToCurrentThread();
    bool IsMainThread() const;

    // Queues fn and blocks the caller until the main thread has run it.
    void SendAndWait(const std::function<void()>& fn);
    // Queues fn without waiting.
    void Post(std::function<void()> fn);

    // Main thread: runs every queued call, in order. Returns how many ran.
    int RunPending();
    // Main thread: waits up to timeoutMs for a call to arrive, then runs the queue.
    int WaitAndRun(uint32_t timeoutMs);

    // Called (from any thread) whenever a call is queued; the GUI uses it to post a
    // wake-up message to its window so its message loop runs RunPending.
    void SetWakeHandler(std::function<void()> wake);

private:
    MainThreadDispatcher();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tq::platform
