// TMainForm: the four panels that lie over the result list, one at a time: the file-cache
// prompt, the scan mode choice, the scan's progress and the progress of a Fix. Each is
// laid out from its designed size and grows where a translated text needs more room, so
// no caption is cut.

#include "gui/MainForm.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

#include "gui/wnd/Panel.h"
#include "platform/Utf.h"

namespace tq::gui {

namespace {

// Designed panel sizes, in pixels at 96 DPI.
constexpr SIZE kFileAnalyzerPanel{225, 137};
constexpr SIZE kOptionsPanel{210, 169};
constexpr SIZE kScanPanel{233, 105};
constexpr SIZE kWorkingPanel{233, 81};
constexpr int kMargin = 8;
constexpr int kLine = 16;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 85;

// Height of the text wrapped at width in the control's font.
int WrappedHeight(const TWindow& control, int width) {
    const std::wstring text = platform::Widen(control.Text());
    HDC dc = ::GetDC(control.Handle());
    if (!dc) return 0;
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(control.Send(WM_GETFONT)));
    RECT r{0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(control.Handle(), dc);
    return r.bottom - r.top;
}

} // namespace

void TMainForm::CreatePanels() {
    const HWND self = Handle();
    ui_.FileAnalyzerPanel = AddPanel(controls_, "FileAnalyzerPanel", self);
    const HWND cache = ui_.FileAnalyzerPanel.Handle();
    ui_.FileCacheInfoLbl =
        AddLabel(controls_, "FileCacheInfoLbl", cache,
                 "To optimize the performance of the registry cleaning you should now update the "
                 "program's cache. This will take 2-20 minutes.");
    ui_.ProgressBar2 = controls_.Add("ProgressBar2", cache, PROGRESS_CLASSW, "", PBS_SMOOTH, 0, 0);
    ui_.OkBtn = AddFlatButton(controls_, "OkBtn", cache, "OK", IdOkBtn);
    ui_.SkipBtn = AddFlatButton(controls_, "SkipBtn", cache, "Skip", IdSkipBtn);

    ui_.OptionsPanel = AddPanel(controls_, "OptionsPanel", self);
    const HWND options = ui_.OptionsPanel.Handle();
    ui_.ScanOptLb = AddLabel(controls_, "ScanOptLb", options,
                             "Select with which option to scan your registry. ");
    // A group box paints its frame and caption only. WS_EX_TRANSPARENT keeps it out of the
    // panel's child clipping, so the panel's own background fills the box's inside rather than
    // leaving there whatever was on screen before (black, or the list's rows beneath).
    ui_.RegModeBox = controls_.Add("RegModeBox", options, L"BUTTON", "Mode",
                                   WS_VISIBLE | BS_GROUPBOX, WS_EX_TRANSPARENT, 0);
    ui_.OptNormalMode =
        controls_.Add("OptNormalMode", options, L"BUTTON", "Normal",
                      WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, IdOptNormalMode);
    ui_.OptDeepMode = controls_.Add("OptDeepMode", options, L"BUTTON", "Deep",
                                    WS_VISIBLE | BS_AUTORADIOBUTTON, 0, IdOptDeepMode);
    ui_.OptNormalMode.Send(BM_SETCHECK, BST_CHECKED);
    ui_.StartBtn = AddFlatButton(controls_, "StartBtn", options, "Start", IdStartBtn);
    ui_.CancelBtn = AddFlatButton(controls_, "CancelBtn", options, "Cancel", IdCancelBtn);

    // Display only: the user watches these two, and clicks nothing in them.
    ui_.ScanPanel = AddPanel(controls_, "ScanPanel", self);
    const HWND scan = ui_.ScanPanel.Handle();
    ui_.AnalyzingLbl =
        AddLabel(controls_, "AnalyzingLbl", scan,
                 "Analyzing the registry, this might take several minutes. Please wait...");
    ui_.KeysLbl = AddLabel(controls_, "KeysLbl", scan, "Keys analyzes:");
    ui_.ValuesLbl = AddLabel(controls_, "ValuesLbl", scan, "Values analyzed:");
    ui_.InvalidLbl = AddLabel(controls_, "InvalidLbl", scan, "Invalid items:");
    const auto addCounter = [&](const char* name) {
        return controls_.Add(name, scan, L"EDIT", "0", WS_VISIBLE | ES_READONLY, 0, 0);
    };
    ui_.KeysEdit = addCounter("KeysEdit");
    ui_.ValuesEdit = addCounter("ValuesEdit");
    ui_.InvalidEdit = addCounter("InvalidEdit");
    ::EnableWindow(scan, FALSE);

    ui_.WorkingPanel = AddPanel(controls_, "WorkingPanel", self);
    const HWND working = ui_.WorkingPanel.Handle();
    ui_.WorkingInfoLbl = AddLabel(controls_, "WorkingInfoLbl", working,
                                  "Working. This might take several minutes. Please wait...");
    ui_.ProgressBar =
        controls_.Add("ProgressBar", working, PROGRESS_CLASSW, "", WS_VISIBLE | PBS_SMOOTH, 0, 0);
    ::EnableWindow(working, FALSE);
}

// Each panel centred on the list.
void TMainForm::LayoutPanels() {
    if (!ui_.OptionsPanel) return;
    const RECT listRect = resultList_.WindowRect();
    POINT origin{listRect.left, listRect.top};
    ::ScreenToClient(Handle(), &origin);
    const int listWidth = listRect.right - listRect.left;
    const int listHeight = listRect.bottom - listRect.top;
    const auto place = [&](const TWindow& panel, int width, int height) {
        panel.Move(origin.x + listWidth / 2 - width / 2, origin.y + listHeight / 2 - height / 2,
                   width, height);
    };
    const auto buttonWidth = [this](const TWindow& button) {
        return std::max(Px(kButtonWidth), TextWidthOf(button, button.Text()) + Px(16));
    };
    const int margin = Px(kMargin);
    const int line = Px(kLine);
    const int buttonHeight = Px(kButtonHeight);

    // The cache prompt: text, progress, then OK and Skip side by side.
    {
        const int buttons = buttonWidth(ui_.OkBtn) + buttonWidth(ui_.SkipBtn) + Px(11);
        const int width = std::max(Px(kFileAnalyzerPanel.cx), buttons + 2 * margin);
        const int inner = width - 2 * margin;
        const int text = std::max(Px(70), WrappedHeight(ui_.FileCacheInfoLbl, inner));
        ui_.FileCacheInfoLbl.Move(margin, margin, inner, text);
        int top = margin + text + Px(4);
        ui_.ProgressBar2.Move(margin, top, inner, Px(14));
        top += Px(20);
        int left = (width - buttons) / 2;
        ui_.OkBtn.Move(left, top, buttonWidth(ui_.OkBtn), buttonHeight);
        left += buttonWidth(ui_.OkBtn) + Px(11);
        ui_.SkipBtn.Move(left, top, buttonWidth(ui_.SkipBtn), buttonHeight);
        place(ui_.FileAnalyzerPanel, width,
              std::max(Px(kFileAnalyzerPanel.cy), top + buttonHeight + margin));
    }
    // The mode choice: text, the two modes in their box, then Start and Cancel.
    {
        const int buttons = buttonWidth(ui_.StartBtn) + buttonWidth(ui_.CancelBtn) + Px(10);
        int radios = 0;
        for (const TWindow& choice : {ui_.OptNormalMode, ui_.OptDeepMode, ui_.RegModeBox})
            radios = std::max(radios, TextWidthOf(choice, choice.Text()) + Px(40));
        const int width =
            std::max({Px(kOptionsPanel.cx), buttons + 2 * margin, radios + 2 * margin});
        const int inner = width - 2 * margin;
        const int text = std::max(Px(30), WrappedHeight(ui_.ScanOptLb, inner));
        ui_.ScanOptLb.Move(margin, margin, inner, text);
        int top = margin + text + Px(4);
        ui_.RegModeBox.Move(margin, top, inner, Px(70));
        ui_.OptNormalMode.Move(margin + Px(16), top + Px(20), inner - Px(24), Px(18));
        ui_.OptDeepMode.Move(margin + Px(16), top + Px(42), inner - Px(24), Px(18));
        top += Px(70) + Px(14);
        int left = (width - buttons) / 2;
        ui_.StartBtn.Move(left, top, buttonWidth(ui_.StartBtn), buttonHeight);
        left += buttonWidth(ui_.StartBtn) + Px(10);
        ui_.CancelBtn.Move(left, top, buttonWidth(ui_.CancelBtn), buttonHeight);
        place(ui_.OptionsPanel, width, std::max(Px(kOptionsPanel.cy), top + buttonHeight + margin));
    }
    // The scan: text, then three counters with their numbers beside the widest label.
    {
        const int numbers = Px(80);
        const int width =
            std::max(Px(kScanPanel.cx), scanLabelsWidth_ + Px(15) + numbers + 2 * margin);
        const int inner = width - 2 * margin;
        const int text = std::max(Px(40), WrappedHeight(ui_.AnalyzingLbl, inner));
        ui_.AnalyzingLbl.Move(margin, Px(6), inner, text);
        int top = Px(6) + text + Px(4);
        const std::array<TWindow, 3> labels = ui_.ScanLabels();
        const std::array<TWindow, 3> counters = ui_.ScanEdits();
        const int numbersLeft = margin + scanLabelsWidth_ + Px(15);
        for (size_t i = 0; i < labels.size(); ++i) {
            labels[i].Move(margin, top, scanLabelsWidth_ + Px(4), line);
            counters[i].Move(numbersLeft, top, width - numbersLeft - Px(2), line);
            top += line;
        }
        place(ui_.ScanPanel, width, std::max(Px(kScanPanel.cy), top + Px(7)));
    }
    // A Fix: text and progress.
    {
        const int width = Px(kWorkingPanel.cx);
        const int inner = width - 2 * margin;
        const int text = std::max(Px(36), WrappedHeight(ui_.WorkingInfoLbl, inner));
        ui_.WorkingInfoLbl.Move(margin, margin, inner, text);
        const int top = margin + text + Px(8);
        ui_.ProgressBar.Move(margin, top, inner, line);
        place(ui_.WorkingPanel, width, std::max(Px(kWorkingPanel.cy), top + line + margin + Px(3)));
    }
}

} // namespace tq::gui
