#include "gui/wnd/MessageLoop.h"

#include "platform/Thread.h"

namespace tq::gui {

namespace {

constexpr UINT kWakeMessage = WM_APP + 1;

void DispatchOne(MSG& msg, const std::function<bool(MSG&)>& translate) {
    if (translate && translate(msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

} // namespace

LRESULT TMessageLoop::TWakeWindow::OnMessage(UINT message, WPARAM w, LPARAM l) {
    if (message == kWakeMessage) {
        // Cleared first: a call queued from here on posts a new wake-up.
        Posted.store(false);
        platform::MainThreadDispatcher::Instance().RunPending();
        return 0;
    }
    return TCustomWindow::OnMessage(message, w, l);
}

TMessageLoop::TMessageLoop() {
    wake_.CreateWindowOfClass(L"TavenquistWake", "", 0, 0, 0, 0, 0, 0, HWND_MESSAGE);
    auto& dispatcher = platform::MainThreadDispatcher::Instance();
    dispatcher.BindToCurrentThread();
    HWND target = wake_.Handle();
    std::atomic<bool>* posted = &wake_.Posted;
    dispatcher.SetWakeHandler([target, posted] {
        if (!posted->exchange(true) && !::PostMessageW(target, kWakeMessage, 0, 0))
            posted->store(false);
    });
    // Calls queued before the loop existed.
    ::PostMessageW(target, kWakeMessage, 0, 0);
}

TMessageLoop::~TMessageLoop() {
    platform::MainThreadDispatcher::Instance().SetWakeHandler({});
}

int TMessageLoop::Run(const std::function<bool(MSG&)>& translate) {
    MSG msg{};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchOne(msg, translate);
    return static_cast<int>(msg.wParam);
}

bool ProcessMessages() {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        DispatchOne(msg, {});
    }
    platform::MainThreadDispatcher::Instance().RunPending();
    return true;
}

bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        // Wakes for a window message or, at the latest, after a short slice, so that a
        // condition that changes without a message is seen too.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(50, timeoutMs - elapsed),
                                    QS_ALLINPUT);
        if (!ProcessMessages()) return done();
    }
    return true;
}

} // namespace tq::gui
