// A Deep scan started from the main window, as the user starts it, timed as a whole
// process: to set beside the console's "scan --deep" of the same registry.
//
// Usage: bench_window_scan [--normal]
// Prints the rows listed, keys, values, the scan's own seconds and the longest time one
// message took the window meanwhile (how long a click may wait during the scan).

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Environment.h"
#include "gui/MainForm.h"
#include "gui/wnd/MessageLoop.h"
#include "gui/wnd/WindowServices.h"

int main(int argc, char** argv) {
    using namespace tq::gui;
    const bool deep = !(argc > 1 && std::strcmp(argv[1], "--normal") == 0);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    TGuiContext context;
    std::string error;
    if (!tq::InitEnvironment(context.Env, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TMessageLoop loop;
    TMainForm main(context);
    // Fix is not run here: no folders to gather for it.
    main.RelocationFoldersOverride.emplace();
    if (!main.Create()) return 1;
    main.FormShow();
    if (main.State() == TMainForm::TState::CachePrompt) ClickIfEnabled(main.Controls().SkipBtn);
    main.Controls().OptNormalMode.Send(BM_SETCHECK, deep ? BST_UNCHECKED : BST_CHECKED);
    main.Controls().OptDeepMode.Send(BM_SETCHECK, deep ? BST_CHECKED : BST_UNCHECKED);
    const DWORD start = ::GetTickCount();
    if (!ClickIfEnabled(main.Controls().StartBtn)) return 1;
    // One message at a time, so the loop leaves before the summary box would open.
    DWORD longest = 0;
    while (main.State() == TMainForm::TState::Scanning) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg{};
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const DWORD before = ::GetTickCount();
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            if (main.State() == TMainForm::TState::Scanning)
                longest = std::max<DWORD>(longest, ::GetTickCount() - before);
        }
    }
    std::printf("rows %zu  keys %s  values %s  seconds %.1f  longest message %lu ms\n",
                main.ResultList().Model().ItemCount(), main.Controls().KeysEdit.Text().c_str(),
                main.Controls().ValuesEdit.Text().c_str(), (::GetTickCount() - start) / 1000.0,
                static_cast<unsigned long>(longest));
    return 0;
}
