#pragma once
// The console process's own services: whether its standard streams are terminals, and
// interrupts (Ctrl+C, Ctrl+Break, a closed console window; SIGINT, SIGTERM and SIGHUP).

namespace tq::platform {

enum class StdStream { Output, Error };

// The stream is a terminal (a console window) rather than a file or a pipe.
bool IsTerminal(StdStream stream);

// From now on the first interrupt sets a flag (and wakes the main thread) instead of ending
// the process, so that the program can stop its work and end with whole output; a second
// interrupt ends the process as the system would have.
void CatchInterrupts();
// Back to the system's handling: an interrupt ends the process at once.
void ReleaseInterrupts();
bool InterruptRequested();
// The program has finished its output after an interrupt. A closed console window ends the
// process when the interrupt handler returns: the handler waits for this (a few seconds at
// most) so the last rows still reach their file.
void InterruptHandled();

} // namespace tq::platform
