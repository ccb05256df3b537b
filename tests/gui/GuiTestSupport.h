#pragma once
// What the window tests share: a throwaway program folder with the shipped language files,
// the message loop that runs the dispatcher's calls, pumping until a condition holds, and
// answering the message box a window opens.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <string_view>

#include "support/TempFolder.h"
#include "gui/GuiContext.h"
#include "gui/wnd/MessageLoop.h"

namespace tq::gui::test {

// Generous: a condition that needs longer than this has failed.
constexpr DWORD kPumpLimitMs = 10000;

// Pumps messages until done() holds; fails the test after kPumpLimitMs.
inline void PumpUntil(const std::function<bool()>& done, const char* what) {
    ASSERT_TRUE(PumpMessagesUntil(done, kPumpLimitMs)) << "waited in vain for " << what;
}

class GuiTest : public testing::Test {
protected:
    GuiTest();
    // Copies a shipped language file into the program folder's Languages folder.
    void ShipLanguage(const std::string& fileName);
    void WriteLanguage(const std::string& fileName, const std::string& text);

    tq::test::TempFolder folder;
    TGuiContext context;
    TMessageLoop loop;
};

// Runs step every 50 ms on this thread's timer, also inside a modal loop (a message box,
// an input box), until it returns true once.
class TLater {
public:
    explicit TLater(std::function<bool()> step);
    ~TLater();
    TLater(const TLater&) = delete;
    TLater& operator=(const TLater&) = delete;
    bool Done() const { return done_; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    std::function<bool()> step_;
    UINT_PTR timer_ = 0;
    bool done_ = false;
};

// A visible top-level window of the calling thread with that class ("#32770" a dialog or
// message box, "#32768" a popup menu); null when there is none.
HWND FindThreadWindow(std::wstring_view className);

// Answers the next message box of the calling thread with `button`, remembering its text.
class TMessageBoxAnswer {
public:
    explicit TMessageBoxAnswer(int button);
    bool Answered() const { return later_.Done(); }
    const std::string& Text() const { return text_; }
    // The button Enter presses (the focused one; 0: none) and the box's icon (null: none).
    int DefaultButton() const { return defaultButton_; }
    HICON Icon() const { return icon_; }

private:
    bool Answer();
    int button_;
    std::string text_;
    int defaultButton_ = 0;
    HICON icon_ = nullptr;
    TLater later_;
};

} // namespace tq::gui::test
