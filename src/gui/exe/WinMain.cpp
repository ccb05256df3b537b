// tavenquist.exe: the windowed program. No command-line arguments. Start-up: the folders
// beside the executable, one copy per program folder, the main window, the hidden backup
// window, then the message loop until the main window closes.

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/Environment.h"
#include "gui/BackupForm.h"
#include "gui/GuiContext.h"
#include "gui/MainForm.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/MessageLoop.h"
#include "gui/wnd/SingleInstance.h"
#include "platform/System.h"
#include "platform/Thread.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    tq::platform::LoadDllsFromSystemOnly();
    using namespace tq::gui;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    TGuiContext context;
    std::string error;
    if (!tq::InitEnvironment(context.Env, error)) {
        ShowMessageBox(nullptr, error, TMainForm::kProductName, MB_OK | MB_ICONERROR);
        return 1;
    }

    // A second start from the same folder shows the running copy instead.
    const TSingleInstance instance(context.Env.ProgramDir);
    if (!instance.First()) {
        instance.ActivateFirst(TMainForm::kWindowClass);
        return 0;
    }

    TMessageLoop loop;
    TMainForm mainForm(context);
    mainForm.QuitOnClose = true;
    if (!mainForm.Create()) {
        ShowMessageBox(nullptr, "The main window could not be created.", TMainForm::kProductName,
                       MB_OK | MB_ICONERROR);
        return 1;
    }
    instance.Mark(mainForm.Handle());
    TBackupForm backupForm(context);
    if (backupForm.Create()) mainForm.SetBackupForm(&backupForm);
    mainForm.FormShow();
    const int code = loop.Run([&](MSG& msg) {
        return mainForm.PreviewKey(msg) || mainForm.TranslateAccelerator(msg) ||
               backupForm.TranslateAccelerator(msg);
    });
    // Threads that free themselves (an idle task still gathering folders) end before the
    // program does.
    tq::platform::JoinAllThreads();
    return code;
}
