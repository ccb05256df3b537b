#include "platform/Console.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace tq::platform {
namespace {

// Set from a signal handler: a lock-free flag is all it may touch. The main thread polls it
// (its waits end every 100 ms at the most), so no wake-up is needed.
volatile std::sig_atomic_t interrupted = 0;

void OnSignal(int) {
    interrupted = 1;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

bool IsTerminal(StdStream stream) {
    return isatty(fileno(stream == StdStream::Output ? stdout : stderr)) != 0;
}

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The second signal finds the default action back in place and ends the process.
    action.sa_flags = SA_RESETHAND;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

void ReleaseInterrupts() {
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
}

bool InterruptRequested() {
    return interrupted != 0;
}

void InterruptHandled() {}

} // namespace tq::platform
