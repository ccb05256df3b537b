/*
 * Runs a modal one-line prompt as a window of its own class with a local message loop. Execute
 * disables the owner and pumps messages until OK, Cancel or close sets done_ through Finish; it
 * then re-enables the owner and destroys the window. OnCreate lays out the controls at the owner's
 * DPI. OnCommand copies the edit's text into Text only on OK.
 */
#include "gui/wnd/InputBox.h"

#include "gui/wnd/Dpi.h"

namespace tq::gui {

namespace {
constexpr int kOkId = IDOK;
constexpr int kCancelId = IDCANCEL;
constexpr int kWidth = 400; // designed client size at 96 DPI
constexpr int kHeight = 120;
} // namespace

bool TInputBox::Execute(HWND owner) {
    // Reset so a box reused for a second Execute does not end at once.
    done_ = false;
    confirmed_ = false;
    const UINT dpi = DpiOfWindow(owner);
    RECT frame{0, 0, Scale(kWidth, dpi), Scale(kHeight, dpi)};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    RECT ownerRect{};
    if (owner) ::GetWindowRect(owner, &ownerRect);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centers the frame on the owner's window rectangle.
    const int left = (ownerRect.left + ownerRect.right) / 2 - width / 2;
    const int top = (ownerRect.top + ownerRect.bottom) / 2 - height / 2;
    if (!CreateWindowOfClass(L"TavenquistInputBox", Caption, style, WS_EX_DLGMODALFRAME, left, top,
                             width, height, owner))
        return false;
    if (owner) ::EnableWindow(owner, FALSE);
    Show();
    ::SetFocus(Edit().Handle());
    MSG msg{};
    // The loop ends when Finish has run, or when GetMessageW returns 0 for WM_QUIT or -1.
    // IsDialogMessageW supplies Tab navigation and turns Enter and Escape into IDOK and IDCANCEL.
    while (!done_ && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(Handle(), &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The loop consumed the quit message, so posting it again lets the caller's own loop end too.
    if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
    // The owner is enabled before the box is destroyed, so it can take activation back when the
    // box goes.
    if (owner) ::EnableWindow(owner, TRUE);
    Destroy();
    if (owner) ::SetActiveWindow(owner);
    return confirmed_;
}

bool TInputBox::OnCreate() {
    const UINT dpi = Dpi();
    font_ = CreateMessageFont(dpi);
    const int margin = Scale(10, dpi);
    // At 96 DPI the margin is 10 and the width 380. The buttons are 90 wide at y 85, with OK at x
    // 200 and Cancel at x 300.
    const int width = Scale(kWidth, dpi) - 2 * margin;
    AddLabel(controls_, "Prompt", Handle(), Prompt).Move(margin, margin, width, Scale(32, dpi));
    controls_
        .Add("Edit", Handle(), L"EDIT", Text, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
             WS_EX_CLIENTEDGE, 100)
        .Move(margin, Scale(44, dpi), width, Scale(23, dpi));
    const int buttonWidth = Scale(90, dpi);
    const int buttonTop = Scale(kHeight - 35, dpi);
    AddFlatButton(controls_, "OkBtn", Handle(), "OK", kOkId)
        .Move(margin + width - 2 * buttonWidth - margin, buttonTop, buttonWidth, Scale(25, dpi));
    AddFlatButton(controls_, "CancelBtn", Handle(), "Cancel", kCancelId)
        .Move(margin + width - buttonWidth, buttonTop, buttonWidth, Scale(25, dpi));
    controls_.SetFontOfAll(font_.Get());
    // Selects the whole text so typing replaces it.
    Edit().Send(EM_SETSEL, 0, -1);
    return true;
}

bool TInputBox::OnCommand(int id, int, HWND) {
    if (id == kOkId) {
        Text = Edit().Text();
        Finish(true);
        return true;
    }
    if (id == kCancelId) {
        Finish(false);
        return true;
    }
    return false;
}

bool TInputBox::OnClose() {
    Finish(false);
    return true;
}

bool TInputBox::OnDrawItem(DRAWITEMSTRUCT& item) {
    DrawFlatButton(item);
    return true;
}

void TInputBox::Finish(bool confirmed) {
    confirmed_ = confirmed;
    done_ = true;
}

} // namespace tq::gui
