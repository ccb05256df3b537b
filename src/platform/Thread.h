#pragma once
// Worker threads with a blocking call into the main thread.
//
// A TThread is created suspended so its fields and callbacks can be set first; Resume
// starts Execute. With FreeOnTerminate set, the object deletes itself once Execute has
// returned and its last synchronised call has run; the owner must not touch it after
// Resume. Synchronize(fn) queues fn on the main-thread dispatcher and blocks the worker
// until the main thread has run it.
//
// Every thread ends before what it uses is freed: an owner waits for a thread it deletes
// (WaitFor), and for threads that free themselves the program waits with
// JoinReleasedThreads or JoinAllThreads (below) before it frees what they used.
//
// Threads always start suspended: a base-class constructor cannot start Execute safely
// (the derived object is not built yet), so createSuspended is kept only for the familiar
// signature and every thread runs from Resume. A thread that was never resumed is simply
// destroyed by its owner. An owner that deletes a running thread (without FreeOnTerminate)
// must Terminate and WaitFor it first: by the time the base destructor could wait, the
// derived part that Execute uses is already gone. Exceptions that escape Execute are swallowed: a
// worker never ends the program. An exception thrown by a synchronised call is caught on the main
// thread (it never reaches the dispatcher's caller) and rethrown in the worker from
// Synchronize, where the worker's own handlers see it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tq::platform {

enum class ThreadPriority { Idle, Normal, AboveNormal };

class TThread {
public:
    explicit TThread(bool createSuspended = true);
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Resume();
    // Best effort: a priority the system refuses (Linux raising without the right) is
    // ignored. May be called before Resume, from Execute, or from another thread.
    void SetPriority(ThreadPriority priority);
    ThreadPriority Priority() const { return priority_.load(); }
    // Sets the termination flag; Execute's loops test Terminated().
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    // Waits for Execute to return; returns at once for a thread never resumed. Called on
    // the main thread it keeps running synchronised calls meanwhile, so a worker blocked
    // in Synchronize cannot deadlock it. Not allowed with FreeOnTerminate.
    void WaitFor();
    bool Finished() const { return finished_.load(); }
    // A number of this thread's own, never reused in the process: what JoinReleasedThreads
    // waits for once the object itself is gone.
    std::uint64_t Id() const { return id_; }

    bool FreeOnTerminate = false;

protected:
    virtual void Execute() = 0;
    // Runs fn on the main thread while this thread waits. Called from the main thread
    // itself, it runs fn directly.
    void Synchronize(const std::function<void()>& fn);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    const std::uint64_t id_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<ThreadPriority> priority_{ThreadPriority::Normal};
    void Run();
};

// The end of threads that free themselves. Such a thread still runs after its last
// synchronised call has returned: it leaves Execute, frees its object and ends. Whoever
// frees what it used (the registry store, the dispatcher, the process itself at exit) must
// wait for that first, not for the thread's last report: these two join the ended threads.
//
// Waits until every thread of these ids (TThread::Id, taken before Resume) has freed
// itself, and joins it. On the main thread it keeps running synchronised calls meanwhile.
void JoinReleasedThreads(const std::vector<std::uint64_t>& ids);
// Waits until every TThread ever resumed has ended (self-freeing ones joined); what a
// program calls before it exits, after it has asked its threads to stop. On the main
// thread it keeps running synchronised calls meanwhile.
void JoinAllThreads();

// The queue of calls waiting for the main thread. The thread that first touches the
// dispatcher (normally main) is the main thread; tests may re-bind it with BindToCurrentThread.
class MainThreadDispatcher {
public:
    static MainThreadDispatcher& Instance();

    void BindToCurrentThread();
    bool IsMainThread() const;

    // Queues fn and blocks the caller until the main thread has run it; an exception
    // thrown by fn is rethrown here, in the caller. Called on the main thread, runs fn
    // directly.
    void SendAndWait(const std::function<void()>& fn);
    // Queues fn without waiting; an exception thrown by fn is swallowed.
    void Post(std::function<void()> fn);

    // Main thread: runs the calls queued so far, in order (calls queued meanwhile wait for
    // the next round, so a busy worker cannot starve the message loop). Returns how many
    // ran. Re-entrant: a call may itself pump the queue.
    int RunPending();
    // Main thread: waits up to timeoutMs for a call to arrive (or for Wake), then runs the
    // queue. Returns how many ran.
    int WaitAndRun(uint32_t timeoutMs);
    // Ends a WaitAndRun early without queueing anything (any thread).
    void Wake();

    // Called (from any thread) whenever a call is queued; the GUI uses it to post a
    // wake-up message to its window so its message loop runs RunPending.
    void SetWakeHandler(std::function<void()> wake);

private:
    MainThreadDispatcher();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tq::platform
