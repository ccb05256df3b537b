#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/ThreadNative.h"

namespace tq::platform::detail {

uint64_t CurrentNativeThreadId() {
    return static_cast<uint64_t>(::syscall(SYS_gettid));
}

// Linux has per-thread policies and nice values addressed by the thread id. Idle is the
// SCHED_IDLE policy; normal and above normal are the ordinary policy at nice 0 and -1.
// Lowering is always allowed; raising may need a privilege and then simply fails.
bool ApplyThreadPriority(uint64_t nativeThreadId, ThreadPriority priority) {
    const pid_t tid = static_cast<pid_t>(nativeThreadId);
    sched_param param{};
    param.sched_priority = 0;
    if (priority == ThreadPriority::Idle) return sched_setscheduler(tid, SCHED_IDLE, &param) == 0;
    const bool policy = sched_setscheduler(tid, SCHED_OTHER, &param) == 0;
    const int nice = priority == ThreadPriority::AboveNormal ? -1 : 0;
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0 && policy;
}

} // namespace tq::platform::detail
