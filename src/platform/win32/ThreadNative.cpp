/*
 * Sets the priority of a native thread from the portable ThreadPriority values. The calling thread
 * is changed through its own pseudo-handle, and any other thread is opened by id with only the
 * right to set its priority, then closed.
 */
#include <windows.h>

#include "platform/ThreadNative.h"
#include "platform/win32/WinHandles.h"

namespace tq::platform::detail {

uint64_t CurrentNativeThreadId() {
    return ::GetCurrentThreadId();
}

bool ApplyThreadPriority(uint64_t nativeThreadId, ThreadPriority priority) {
    // Any value other than Idle and AboveNormal maps to normal priority.
    const int level = priority == ThreadPriority::Idle          ? THREAD_PRIORITY_IDLE
                      : priority == ThreadPriority::AboveNormal ? THREAD_PRIORITY_ABOVE_NORMAL
                                                                : THREAD_PRIORITY_NORMAL;
    const DWORD id = static_cast<DWORD>(nativeThreadId);
    // The calling thread needs no OpenThread or handle to close.
    if (id == ::GetCurrentThreadId()) return ::SetThreadPriority(::GetCurrentThread(), level) != 0;
    win32::UniqueKernelHandle thread(::OpenThread(THREAD_SET_LIMITED_INFORMATION, FALSE, id));
    return thread && ::SetThreadPriority(thread.Get(), level) != 0;
}

} // namespace tq::platform::detail
