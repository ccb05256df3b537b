#pragma once
// THeartBeat: the regular tick of a result list, driven by a window timer on the main
// thread (no thread of its own, so nothing can block against the list's owner).
//
// The window arms its timer with FirstDelayMs when it creates the list and, at every
// timer message, calls Beat and re-arms the timer with the delay it returns: a tick a
// second while the list can be seen, one every five seconds while it is hidden.

#include <cstdint>

namespace tq {

class TResultListModel;

class THeartBeat {
public:
    static constexpr uint32_t kFirstDelayMs = 1000;
    static constexpr uint32_t kVisibleDelayMs = 1000;
    static constexpr uint32_t kHiddenDelayMs = 5000;

    explicit THeartBeat(TResultListModel& list) : list_(list) {}

    static uint32_t FirstDelayMs() { return kFirstDelayMs; }
    // Runs the list's tick and returns the delay before the next one. A tick that fails
    // leaves the remaining rows queued; the next tick tries again.
    uint32_t Beat(bool listVisible);

private:
    TResultListModel& list_;
};

} // namespace tq
