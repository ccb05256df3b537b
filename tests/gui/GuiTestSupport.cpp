/*
 * Support for the window tests. A fixture constructor sets up the common controls and an
 * environment in a temporary folder. Helpers copy or write language files into that folder. A
 * thread timer runs a step repeatedly even inside modal loops, and on top of it a helper finds and
 * answers the thread's next message box, capturing its text, focused button and icon.
 */
#include "GuiTestSupport.h"

#include "app/Environment.h"
#include "platform/System.h"
#include "platform/Utf.h"

namespace tq::gui::test {

namespace {

// Points at the single live TLater; a second one replaces it, and either destructor clears it.
TLater* activeLater = nullptr;

struct TWindowSearch {
    std::wstring_view ClassName;
    HWND Found = nullptr;
};

BOOL CALLBACK FindWindowOfClass(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<TWindowSearch*>(data);
    // Class names longer than 31 characters are cut off, so they never equal a short name such as
    // "#32770".
    wchar_t className[32] = {};
    ::GetClassNameW(hwnd, className, 32);
    if (search->ClassName == className && ::IsWindowVisible(hwnd)) {
        search->Found = hwnd;
        // Returning FALSE stops the enumeration at the first visible match.
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindThreadWindow(std::wstring_view className) {
    TWindowSearch search{className};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindWindowOfClass,
                        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

GuiTest::GuiTest() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    std::string error;
    EXPECT_TRUE(InitEnvironment(context.Env, error, folder.Path())) << error;
}

void GuiTest::ShipLanguage(const std::string& fileName) {
    std::string bytes;
    ASSERT_TRUE(
        platform::ReadWholeFile(platform::ExecutableFolder() + "Languages\\" + fileName, bytes));
    WriteLanguage(fileName, bytes);
}

void GuiTest::WriteLanguage(const std::string& fileName, const std::string& text) {
    ASSERT_TRUE(platform::WriteWholeFile(context.Env.LanguagesDir + fileName, text));
}

TLater::TLater(std::function<bool()> step) : step_(std::move(step)) {
    activeLater = this;
    // A timer with no window calls OnTimer through message dispatch, which modal loops also
    // perform.
    timer_ = ::SetTimer(nullptr, 0, 50, &TLater::OnTimer);
}

TLater::~TLater() {
    ::KillTimer(nullptr, timer_);
    activeLater = nullptr;
}

void CALLBACK TLater::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    TLater* self = activeLater;
    // Once the step has succeeded, later ticks do nothing until the destructor kills the timer.
    if (!self || self->done_) return;
    self->done_ = self->step_();
}

TMessageBoxAnswer::TMessageBoxAnswer(int button)
    : button_(button), later_([this] { return Answer(); }) {}

bool TMessageBoxAnswer::Answer() {
    HWND box = FindThreadWindow(L"#32770");
    if (!box) return false;
    // The message text is the box's static control 0xFFFF.
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
    text_ = platform::Narrow(text);
    // Enter presses the push button that has the focus.
    const HWND focus = ::GetFocus();
    defaultButton_ = focus && ::GetParent(focus) == box ? ::GetDlgCtrlID(focus) : 0;
    // The icon is the box's one icon static, whatever its identifier.
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM data) {
            if ((::GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
            *reinterpret_cast<HICON*>(data) =
                reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&icon_));
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), 0);
    return true;
}

} // namespace tq::gui::test
