#pragma once
// The small per-system part of TThread: naming the running thread and setting a thread's
// priority. Implemented in posix/ and win32/.

#include <cstdint>

#include "platform/Thread.h"

namespace tq::platform::detail {

// An id of the calling thread that ApplyThreadPriority accepts from any thread.
uint64_t CurrentNativeThreadId();
// Best effort; false when the system refused.
bool ApplyThreadPriority(uint64_t nativeThreadId, ThreadPriority priority);

} // namespace tq::platform::detail
