#include "GuiTestSupport.h"

#include "app/Environment.h"
#include "platform/System.h"
#include "platform/Utf.h"

namespace tq::gui::test {

namespace {

TLater* activeLater = nullptr;

BOOL CALLBACK FindMessageBox(HWND hwnd, LPARAM found) {
    wchar_t className[32] = {};
    ::GetClassNameW(hwnd, className, 32);
    if (std::wstring_view(className) == L"#32770" && ::IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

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
    timer_ = ::SetTimer(nullptr, 0, 50, &TLater::OnTimer);
}

TLater::~TLater() {
    ::KillTimer(nullptr, timer_);
    activeLater = nullptr;
}

void CALLBACK TLater::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    TLater* self = activeLater;
    if (!self || self->done_) return;
    self->done_ = self->step_();
}

TMessageBoxAnswer::TMessageBoxAnswer(int button)
    : button_(button), later_([this] { return Answer(); }) {}

bool TMessageBoxAnswer::Answer() {
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindMessageBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return false;
    // The message text is the box's static control 0xFFFF.
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
    text_ = platform::Narrow(text);
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), 0);
    return true;
}

} // namespace tq::gui::test
