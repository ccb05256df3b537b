#pragma once
// The main thread's message loop. Worker threads' synchronised calls wait in the
// main-thread dispatcher; a call being queued posts a wake-up message to a message-only
// window of this loop, whose handler runs them, so they run between window messages and
// nothing polls.

#include <windows.h>

#include <atomic>
#include <functional>

#include "gui/wnd/CustomWindow.h"

namespace tq::gui {

class TMessageLoop {
public:
    // Creates the wake-up window and registers it with the dispatcher.
    TMessageLoop();
    ~TMessageLoop();
    TMessageLoop(const TMessageLoop&) = delete;
    TMessageLoop& operator=(const TMessageLoop&) = delete;

    // Runs until WM_QUIT. translate gives a message to the active window's accelerators
    // and dialog keys first; it returns true when it handled the message.
    int Run(const std::function<bool(MSG&)>& translate = {});

private:
    class TWakeWindow : public TCustomWindow {
    public:
        // Set while a wake-up message waits: one is enough however many calls are queued,
        // and a flood of them would hold the window's own messages back.
        std::atomic<bool> Posted{false};

    protected:
        LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
    };
    TWakeWindow wake_;
};

// Handles every window message waiting now (and the dispatcher's calls), then returns:
// for the rare long loop on the main thread. A WM_QUIT met here is posted again for the
// main loop. False when it met WM_QUIT.
bool ProcessMessages();

// Handles messages until done() holds or timeoutMs have passed, sleeping in between
// until a message arrives. True when done() held.
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs);

} // namespace tq::gui
