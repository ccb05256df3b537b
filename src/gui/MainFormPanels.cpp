// TMainForm: the four panels that lie over the result list, one at a time: the file-cache
// prompt, the scan mode choice, the scan's progress and the progress of a Fix. Each is
// laid out from its designed size and grows where a translated text needs more room, so
// no caption is cut.

#include "gui/MainForm.h"

#include <commctrl.h>

#include <algorithm>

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
    const HWND cache = AddPanel(controls_, "FileAnalyzerPanel", self).Handle();
    AddLabel(controls_, "FileCacheInfoLbl", cache,
             "To optimize the performance of the registry cleaning you should now update the "
             "program's cache. This will take 2-20 minutes.");
    controls_.Add("ProgressBar2", cache, PROGRESS_CLASSW, "", PBS_SMOOTH, 0, 0);
    AddFlatButton(controls_, "OkBtn", cache, "OK", IdOkBtn);
    AddFlatButton(controls_, "SkipBtn", cache, "Skip", IdSkipBtn);

    const HWND options = AddPanel(controls_, "OptionsPanel", self).Handle();
    AddLabel(controls_, "ScanOptLb", options, "Select with which option to scan your registry. ");
    controls_.Add("RegModeBox", options, L"BUTTON", "Mode", WS_VISIBLE | BS_GROUPBOX, 0, 0);
    controls_.Add("OptNormalMode", options, L"BUTTON", "Normal",
                  WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, IdOptNormalMode);
    controls_.Add("OptDeepMode", options, L"BUTTON", "Deep", WS_VISIBLE | BS_AUTORADIOBUTTON, 0,
                  IdOptDeepMode);
    Control("OptNormalMode").Send(BM_SETCHECK, BST_CHECKED);
    AddFlatButton(controls_, "StartBtn", options, "Start", IdStartBtn);
    AddFlatButton(controls_, "CancelBtn", options, "Cancel", IdCancelBtn);

    // Display only: the user watches these two, and clicks nothing in them.
    const HWND scan = AddPanel(controls_, "ScanPanel", self).Handle();
    AddLabel(controls_, "AnalyzingLbl", scan,
             "Analyzing the registry, this might take several minutes. Please wait...");
    const char* scanLabels[][2] = {{"KeysLbl", "Keys analyzes:"},
                                   {"ValuesLbl", "Values analyzed:"},
                                   {"InvalidLbl", "Invalid items:"}};
    for (const auto& [name, caption] : scanLabels)
        AddLabel(controls_, name, scan, caption);
    for (const char* name : {"KeysEdit", "ValuesEdit", "InvalidEdit"})
        controls_.Add(name, scan, L"EDIT", "0", WS_VISIBLE | ES_READONLY, 0, 0);
    ::EnableWindow(scan, FALSE);

    const HWND working = AddPanel(controls_, "WorkingPanel", self).Handle();
    AddLabel(controls_, "WorkingInfoLbl", working,
             "Working. This might take several minutes. Please wait...");
    controls_.Add("ProgressBar", working, PROGRESS_CLASSW, "", WS_VISIBLE | PBS_SMOOTH, 0, 0);
    ::EnableWindow(working, FALSE);
}

// Each panel centred on the list.
void TMainForm::LayoutPanels() {
    if (!Control("OptionsPanel")) return;
    const RECT listRect = resultList_.WindowRect();
    POINT origin{listRect.left, listRect.top};
    ::ScreenToClient(Handle(), &origin);
    const int listWidth = listRect.right - listRect.left;
    const int listHeight = listRect.bottom - listRect.top;
    const auto place = [&](const char* panel, int width, int height) {
        Control(panel).Move(origin.x + listWidth / 2 - width / 2,
                            origin.y + listHeight / 2 - height / 2, width, height);
    };
    const auto buttonWidth = [this](const char* name) {
        const TWindow button = Control(name);
        return std::max(Px(kButtonWidth), TextWidthOf(button, button.Text()) + Px(16));
    };
    const int margin = Px(kMargin);
    const int line = Px(kLine);
    const int buttonHeight = Px(kButtonHeight);

    // The cache prompt: text, progress, then OK and Skip side by side.
    {
        const int buttons = buttonWidth("OkBtn") + buttonWidth("SkipBtn") + Px(11);
        const int width = std::max(Px(kFileAnalyzerPanel.cx), buttons + 2 * margin);
        const int inner = width - 2 * margin;
        const int text = std::max(Px(70), WrappedHeight(Control("FileCacheInfoLbl"), inner));
        Control("FileCacheInfoLbl").Move(margin, margin, inner, text);
        int top = margin + text + Px(4);
        Control("ProgressBar2").Move(margin, top, inner, Px(14));
        top += Px(20);
        int left = (width - buttons) / 2;
        Control("OkBtn").Move(left, top, buttonWidth("OkBtn"), buttonHeight);
        left += buttonWidth("OkBtn") + Px(11);
        Control("SkipBtn").Move(left, top, buttonWidth("SkipBtn"), buttonHeight);
        place("FileAnalyzerPanel", width,
              std::max(Px(kFileAnalyzerPanel.cy), top + buttonHeight + margin));
    }
    // The mode choice: text, the two modes in their box, then Start and Cancel.
    {
        const int buttons = buttonWidth("StartBtn") + buttonWidth("CancelBtn") + Px(10);
        int radios = 0;
        for (const char* name : {"OptNormalMode", "OptDeepMode", "RegModeBox"})
            radios = std::max(radios, TextWidthOf(Control(name), Control(name).Text()) + Px(40));
        const int width =
            std::max({Px(kOptionsPanel.cx), buttons + 2 * margin, radios + 2 * margin});
        const int inner = width - 2 * margin;
        const int text = std::max(Px(30), WrappedHeight(Control("ScanOptLb"), inner));
        Control("ScanOptLb").Move(margin, margin, inner, text);
        int top = margin + text + Px(4);
        Control("RegModeBox").Move(margin, top, inner, Px(70));
        Control("OptNormalMode").Move(margin + Px(16), top + Px(20), inner - Px(24), Px(18));
        Control("OptDeepMode").Move(margin + Px(16), top + Px(42), inner - Px(24), Px(18));
        top += Px(70) + Px(14);
        int left = (width - buttons) / 2;
        Control("StartBtn").Move(left, top, buttonWidth("StartBtn"), buttonHeight);
        left += buttonWidth("StartBtn") + Px(10);
        Control("CancelBtn").Move(left, top, buttonWidth("CancelBtn"), buttonHeight);
        place("OptionsPanel", width, std::max(Px(kOptionsPanel.cy), top + buttonHeight + margin));
    }
    // The scan: text, then three counters with their numbers beside the widest label.
    {
        const int numbers = Px(80);
        const int width =
            std::max(Px(kScanPanel.cx), scanLabelsWidth_ + Px(15) + numbers + 2 * margin);
        const int inner = width - 2 * margin;
        const int text = std::max(Px(40), WrappedHeight(Control("AnalyzingLbl"), inner));
        Control("AnalyzingLbl").Move(margin, Px(6), inner, text);
        int top = Px(6) + text + Px(4);
        const char* rows[][2] = {
            {"KeysLbl", "KeysEdit"}, {"ValuesLbl", "ValuesEdit"}, {"InvalidLbl", "InvalidEdit"}};
        const int numbersLeft = margin + scanLabelsWidth_ + Px(15);
        for (const auto& [label, edit] : rows) {
            Control(label).Move(margin, top, scanLabelsWidth_ + Px(4), line);
            Control(edit).Move(numbersLeft, top, width - numbersLeft - Px(2), line);
            top += line;
        }
        place("ScanPanel", width, std::max(Px(kScanPanel.cy), top + Px(7)));
    }
    // A Fix: text and progress.
    {
        const int width = Px(kWorkingPanel.cx);
        const int inner = width - 2 * margin;
        const int text = std::max(Px(36), WrappedHeight(Control("WorkingInfoLbl"), inner));
        Control("WorkingInfoLbl").Move(margin, margin, inner, text);
        const int top = margin + text + Px(8);
        Control("ProgressBar").Move(margin, top, inner, line);
        place("WorkingPanel", width, std::max(Px(kWorkingPanel.cy), top + line + margin + Px(3)));
    }
}

} // namespace tq::gui
