#include "GuiTestSupport.h"

#include "app/Environment.h"
#include "platform/System.h"
#include "platform/Utf.h"

namespace tq::gui::test {

namespace {

TMessageBoxAnswer* activeAnswer = nullptr;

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
    ASSERT_TRUE(platform::ReadWholeFile(platform::ExecutableFolder() + "Languages\\" + fileName,
                                        bytes));
    WriteLanguage(fileName, bytes);
}

void GuiTest::WriteLanguage(const std::string& fileName, const std::string& text) {
    ASSERT_TRUE(platform::WriteWholeFile(context.Env.LanguagesDir + fileName, text));
}

TMessageBoxAnswer::TMessageBoxAnswer(int button) : button_(button) {
    activeAnswer = this;
    timer_ = ::SetTimer(nullptr, 0, 50, &TMessageBoxAnswer::OnTimer);
}

TMessageBoxAnswer::~TMessageBoxAnswer() {
    ::KillTimer(nullptr, timer_);
    activeAnswer = nullptr;
}

void CALLBACK TMessageBoxAnswer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    TMessageBoxAnswer* self = activeAnswer;
    if (!self || self->answered_) return;
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindMessageBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    // The message text is the box's static control 0xFFFF.
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
    self->text_ = platform::Narrow(text);
    self->answered_ = true;
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(self->button_, BN_CLICKED), 0);
}

} // namespace tq::gui::test
