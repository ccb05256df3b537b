#include <windows.h>

#include <atomic>
#include <cstdio>
#include <io.h>

#include "platform/Console.h"
#include "platform/Thread.h"

namespace tq::platform {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<bool> handled{false};

// Runs on a thread the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (interrupted.exchange(true)) return FALSE; // the second one: the system's handling
    MainThreadDispatcher::Instance().Wake();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The process ends when this returns (and at the latest after about 5 s): give the
        // main thread the time to stop the scan and write what it has.
        for (int i = 0; i < 45 && !handled.load(); ++i)
            Sleep(100);
    }
    return TRUE;
}

} // namespace

bool IsTerminal(StdStream stream) {
    return _isatty(_fileno(stream == StdStream::Output ? stdout : stderr)) != 0;
}

void CatchInterrupts() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void ReleaseInterrupts() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool InterruptRequested() {
    return interrupted.load();
}

void InterruptHandled() {
    handled.store(true);
}

} // namespace tq::platform
