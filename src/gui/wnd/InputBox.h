#pragma once
// A one-line input box: caption, prompt, the text to edit, OK and Cancel. Modal to its
// owner. Set the public fields, call Execute; Text holds the answer after OK.

#include <windows.h>

#include <string>

#include "gui/wnd/Controls.h"
#include "gui/wnd/CustomWindow.h"

namespace tq::gui {

class TInputBox : public TCustomWindow {
public:
    std::string Caption;
    std::string Prompt;
    std::string Text;

    // True when the user confirmed with OK (or Enter).
    bool Execute(HWND owner);

    // The box while Execute runs (for a caller that answers it by messages).
    TWindow Edit() const { return controls_.Get("Edit"); }
    TWindow OkButton() const { return controls_.Get("OkBtn"); }
    TWindow CancelButton() const { return controls_.Get("CancelBtn"); }

protected:
    bool OnCreate() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnClose() override;
    void OnDestroy() override { controls_.ReleaseAll(); }
    bool OnDrawItem(DRAWITEMSTRUCT& item) override;

private:
    void Finish(bool confirmed);
    TControls controls_;
    UniqueFont font_;
    bool done_ = false;
    bool confirmed_ = false;
};

} // namespace tq::gui
