/*
 * Base for the program's top-level windows: builds their named menus, creates the window at its
 * designed client size scaled to the monitor's DPI, and lays out the right-aligned bottom bar of
 * buttons. It applies language captions by item name and saves and restores placement through the
 * settings file. It also answers the commands every window shares: Exit, Select, Save list, Help,
 * About and the web site. On a DPI change the font and the list's column widths are rescaled.
 * CreateForm must run first, because ApplyCaptions and AboutClick dereference menu_ and popup_.
 */
#include "gui/Form.h"

#include <algorithm>
#include <vector>

#include "app/FormPlacement.h"
#include "app/ListText.h"
#include "app/SettingsValues.h"
#include "files/TextFunctions.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/VersionResource.h"
#include "platform/System.h"
#include "gui/wnd/Dpi.h"

namespace tq::gui {

namespace {

// EnumDisplayMonitors callback: data is the vector RestoreFormPlacement passes, and it gets each
// monitor's work area as left, top, width and height. A monitor whose info cannot be read is
// skipped, and TRUE keeps the enumeration going.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(monitor, &info)) {
        const RECT& w = info.rcWork;
        reinterpret_cast<std::vector<TScreenRect>*>(data)->push_back(
            {w.left, w.top, w.right - w.left, w.bottom - w.top});
    }
    return TRUE;
}

} // namespace

// The item names given here are what ApplyCaptions looks up after "<FormName>." to translate each
// item.
void AddFileAndSelectMenus(TMenu& menu, bool selectHighlighted) {
    menu.AddSubmenu("File1", "File");
    menu.AddItem("Saveastxt1", IdSaveastxt, "Save list as...", Ctrl('S'));
    menu.AddItem("Exit1", IdExit, "Exit", Ctrl('Q'));
    menu.AddSubmenu("Select1", "Select");
    menu.AddItem("All1", IdAll, "All", Ctrl('A'));
    menu.AddItem("None1", IdNone, "None", Ctrl('N'));
    menu.AddItem("Inverse1", IdInverse, "Inverse", Ctrl('I'));
    if (selectHighlighted)
        menu.AddItem("SelectHighlighted1", IdSelectHighlighted, "Select Highlighted", Ctrl('M'));
}

// Two separators frame the licence and web-site group; with an empty address the second separator
// follows the licence item directly.
void AddHelpMenu(TMenu& menu, const std::string& webSite) {
    menu.AddSubmenu("Help1", "Help");
    menu.AddItem("Helponthissubject1", IdHelpOnThis, "Help on this tool", Plain(VK_F1));
    menu.AddItem("FAQ1", IdFaq, "FAQ", Plain(VK_F2));
    menu.AddSeparator();
    menu.AddItem("LicenseAgreement1", IdLicense, "License Agreement...", Plain(VK_F3));
    if (!webSite.empty()) menu.AddItem("WebSite1", IdWebSite, webSite);
    menu.AddSeparator();
    menu.AddItem("About1", IdAbout, "About...");
}

// The window is first created at the unscaled designed size; only then is its DPI known. The size
// is then redone: AdjustWindowRectEx turns the scaled client rectangle into a window size, with
// TRUE counting the menu bar. Returns false only when creating the window fails.
bool TForm::CreateForm(std::wstring_view className, std::string_view caption, int designedWidth,
                       int designedHeight, TMenu menuBar, TMenu popup) {
    menu_.emplace(std::move(menuBar));
    popup_.emplace(std::move(popup));
    accelerators_ = CreateAccelerators(menu_->Accelerators());
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (!CreateWindowOfClass(className, caption, style, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                             designedWidth, designedHeight, nullptr, menu_->ReleaseToWindow()))
        return false;
    // The designed client size at the DPI of the monitor the window landed on.
    RECT frame{0, 0, Px(designedWidth), Px(designedHeight)};
    ::AdjustWindowRectEx(&frame, style, TRUE, 0);
    ::SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// Uses the window's current Dpi(), not uiDpi_, so sizes are right even before ApplyFont has
// recorded a DPI.
int TForm::Px(int designed) const {
    return Scale(designed, Dpi());
}

void TForm::ApplyFont() {
    ApplyFont(Dpi());
}

// Records dpi as uiDpi_, which SaveFormPlacement stores and OnDpiChanged reads as the old DPI on
// the next change.
void TForm::ApplyFont(UINT dpi) {
    uiDpi_ = dpi;
    font_ = CreateMessageFont(dpi);
    controls_.SetFontOfAll(font_.Get());
    list_.SetFont(font_.Get());
}

// The order of buttons is their left-to-right order in the bar; a pointer to each design is kept
// for ArrangeButtons.
void TForm::AddButtons(std::span<const TButtonDesign> buttons) {
    for (const TButtonDesign& button : buttons)
        bottomBar_.push_back(
            {&button, AddFlatButton(controls_, button.Name, Handle(), button.Caption, button.Id)});
}

// Hidden buttons take no room. Each shown button is as wide as its designed width or its caption
// plus 16 px, whichever is larger. For example, two shown buttons of 90 and 105 at 96 DPI give
// total 89 + 104 = 193, so the first starts at right - 196 and the second ends at right - 2.
void TForm::ArrangeButtons() {
    const auto shown = [](const TBottomButton& button) {
        return (::GetWindowLongPtrW(button.Button.Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
    };
    // A translated caption longer than the designed button widens it rather than being cut.
    const auto widthOf = [this](const TBottomButton& button) {
        return std::max(Px(button.Design->Width),
                        TextWidthOf(button.Button, button.Button.Text()) + Px(16));
    };
    const RECT r = ClientRect();
    constexpr int kButtonHeight = 25;
    int total = 0;
    for (const TBottomButton& button : bottomBar_)
        if (shown(button)) total += widthOf(button) - 1;
    int left = r.right - total - Px(3);
    // Centres the button in the bar: at 96 DPI the bar is 30 and the button 25, so the top is 2
    // pixels below the bar's top line.
    const int top =
        r.bottom - Px(kBottomBarHeight) + (Px(kBottomBarHeight) - Px(kButtonHeight)) / 2;
    for (const TBottomButton& button : bottomBar_) {
        if (!shown(button)) continue;
        const int width = widthOf(button);
        button.Button.Move(left, top, width, Px(kButtonHeight));
        left += width - 1;
    }
}

// A one-pixel line across the full client width at the bar's top edge.
void TForm::PaintBottomBar(HDC dc, HBRUSH line) const {
    const RECT r = ClientRect();
    RECT bar{0, r.bottom - Px(kBottomBarHeight), r.right, r.bottom - Px(kBottomBarHeight) + 1};
    ::FillRect(dc, &bar, line);
}

// Lookup order for "<FormName>.<item>" is menu bar, popup, list column, then control; the first
// match wins and unknown names are ignored. "Column" takes a single digit only: "Column2" sets
// column 2, while "Column10" falls through to the controls. A column past VisibleColumnCount is
// left alone.
void TForm::ApplyCaptions(const TWindowCaptions& captions) {
    const std::string prefix = name_ + ".";
    for (const auto& [name, text] : captions) {
        if (name == name_) {
            SetText(text);
            continue;
        }
        if (!name.starts_with(prefix)) continue;
        const std::string_view item = std::string_view(name).substr(prefix.size());
        if (menu_->SetCaption(item, text)) continue;
        if (popup_->SetCaption(item, text)) continue;
        if (item.starts_with("Column") && item.size() == 7 && list_) {
            const int column = item[6] - '0';
            if (column < list_.VisibleColumnCount()) list_.SetColumnCaption(column, text);
            continue;
        }
        if (controls_.Has(item)) controls_.Get(item).SetText(text);
    }
    ::DrawMenuBar(Handle());
    // New captions may need wider buttons.
    const RECT r = ClientRect();
    // Relayout with the client size so ArrangeButtons widens buttons for longer captions.
    OnSize(r.right, r.bottom);
}

// The window rectangle is saved with the DPI it was measured at, together with the maximized flag.
void TForm::SaveFormPlacement() const {
    TFormPlacement placement;
    placement.Maximized = ::IsZoomed(Handle()) != 0;
    const RECT r = WindowRect();
    placement.Left = r.left;
    placement.Top = r.top;
    placement.Width = r.right - r.left;
    placement.Height = r.bottom - r.top;
    placement.Dpi = static_cast<int>(uiDpi_);
    WriteFormPlacement(ctx_.Env.SettingsFile, name_, placement);
}

// The primary work area falls back to the full screen size when SPI_GETWORKAREA fails. The
// window's current bounds are passed too, and ResolveFormPlacement settles the bounds.
void TForm::RestoreFormPlacement() const {
    const TFormPlacement saved = ReadFormPlacement(ctx_.Env.SettingsFile, name_);
    std::vector<TScreenRect> monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    // The primary monitor's work area: a first start takes two thirds of it, less the task bar.
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const TScreenRect screen{work.left, work.top, work.right - work.left, work.bottom - work.top};
    const RECT r = WindowRect();
    const TScreenRect current{r.left, r.top, r.right - r.left, r.bottom - r.top};
    const TPlacementResult result =
        ResolveFormPlacement(saved, current, screen, monitors, static_cast<int>(uiDpi_));
    if (result.Maximized) {
        ::ShowWindow(Handle(), SW_MAXIMIZE);
        return;
    }
    // Leaving the maximized state first makes the bounds below apply to the normal window.
    if (::IsZoomed(Handle())) ::ShowWindow(Handle(), SW_RESTORE);
    ::SetWindowPos(Handle(), nullptr, result.Bounds.Left, result.Bounds.Top, result.Bounds.Width,
                   result.Bounds.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only the active window translates, so shortcut keys pressed in another top-level window never
// run this window's commands.
bool TForm::TranslateAccelerator(MSG& msg) const {
    if (!accelerators_ || !Handle() || ::GetActiveWindow() != Handle()) return false;
    return ::TranslateAcceleratorW(Handle(), accelerators_.Get(), &msg) != 0;
}

// With no minimum set (minWidth_ 0) the default handling runs; otherwise the designed minimum is
// scaled anew on each query, so it follows DPI changes.
LRESULT TForm::OnMessage(UINT message, WPARAM w, LPARAM l) {
    if (message == WM_GETMINMAXINFO && minWidth_ > 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMinTrackSize.x = Px(minWidth_);
        info->ptMinTrackSize.y = Px(minHeight_);
        return 0;
    }
    return TCustomWindow::OnMessage(message, w, l);
}

// list_ is reset to an empty view so the `if (list_)` checks in later messages fail after the
// controls are gone.
void TForm::OnDestroy() {
    controls_.ReleaseAll();
    bottomBar_.clear();
    list_ = TListView();
}

// Moved to a monitor with another DPI: the font, and the column widths the user set, follow
// (a list whose columns share its width is laid out again by the resize).
void TForm::OnDpiChanged(UINT dpi, const RECT& suggested) {
    // Read before ApplyFont overwrites uiDpi_, because the column widths are rescaled from this
    // old DPI to the new one.
    const UINT old = uiDpi_;
    ApplyFont(dpi);
    if (list_)
        for (int i = 0; i < list_.VisibleColumnCount(); ++i)
            list_.SetColumnWidth(
                i, ScaleToDpi(list_.ColumnWidth(i), static_cast<int>(old), static_cast<int>(dpi)));
    TCustomWindow::OnDpiChanged(dpi, suggested);
}

bool TForm::OnCommand(int id, int, HWND) {
    switch (id) {
    case IdExit:
        CloseForm();
        return true;
    case IdAll:
        SelectRows(TSelectMode::All);
        return true;
    case IdNone:
        SelectRows(TSelectMode::None);
        return true;
    case IdInverse:
        SelectRows(TSelectMode::Inverse);
        return true;
    case IdSelectHighlighted:
        SelectRows(TSelectMode::Highlighted);
        return true;
    case IdSaveastxt:
        SaveListClick();
        return true;
    case IdHelpOnThis:
    case IdFaq:
    case IdLicense:
        // Relies on IdHelpOnThis, IdFaq and IdLicense being consecutive: they become tags 1, 2 and
        // 3.
        OpenHelpClick(id - IdHelpOnThis + 1);
        return true;
    case IdAbout:
        AboutClick();
        return true;
    case IdWebSite:
        if (!webSite_.empty()) platform::ShellOpen(webSite_);
        return true;
    // Returns false so a derived window can handle its own commands.
    default:
        return false;
    }
}

// Silence would leave the user guessing: a document that is missing, or that no program is
// set to open (no web browser for .html), is named in a message.
void TForm::OpenHelpClick(int tag) {
    std::string failed;
    // On failure, OpenHelpDocument fills failed with the name put into the OpenDocumentFailed
    // message.
    if (OpenHelpDocument(ctx_.Env, tag, HelpWindow(), failed)) return;
    ShowMessageBox(Handle(), FormatPlaceholders(ctx_.Language.OpenDocumentFailed, failed), Text(),
                   MB_OK | MB_ICONWARNING);
}

// The name, version and copyright as the program file's version resource gives them.
void TForm::AboutClick() {
    const TVersionTexts texts = ReadVersionTexts();
    std::string text = texts.ProductName.empty() ? ctx_.Language.ReportCaption : texts.ProductName;
    text += "\n" + FormatPlaceholders(ctx_.Language.VersionText, ProgramVersion());
    if (!texts.Copyright.empty()) text += "\n" + texts.Copyright;
    // The title is the About menu item's current, possibly translated, caption with trailing dots
    // removed: "About..." becomes "About".
    std::string caption = MainMenu().Caption("About1");
    while (caption.ends_with('.'))
        caption.pop_back();
    ShowMessageBox(Handle(), text, caption, MB_OK | MB_ICONINFORMATION);
}

// The list goes to the user's Documents: the program folder is not writable under Program
// Files, and a file left there outlives the uninstaller.
void TForm::SaveListClick() {
    SYSTEMTIME today{};
    ::GetLocalTime(&today);
    const std::string suggested =
        SuggestedListFileName(ListTitle(), today.wYear, today.wMonth, today.wDay);
    const auto file =
        AskTextFileName(Handle(), ctx_.Language.TextFilesFilter, DocumentsFolder(), suggested);
    // A cancelled file dialog saves nothing; a failed write shows the error text SaveLinesAsText
    // returns.
    if (!file) return;
    std::string error;
    if (!SaveLinesAsText(*file, ListLines(), error))
        ShowMessageBox(Handle(), error, Text(), MB_OK | MB_ICONERROR);
}

bool TForm::OnNotify(NMHDR& header, LRESULT& result) {
    // The list's hidden columns stay hidden: their dividers cannot be dragged open.
    if (!list_ || header.hwndFrom != reinterpret_cast<HWND>(list_.Send(LVM_GETHEADER)))
        return false;
    // Both the ANSI and wide codes are checked, since either may arrive; any other header
    // notification goes to the default.
    if (header.code != HDN_BEGINTRACKW && header.code != HDN_BEGINTRACKA &&
        header.code != HDN_DIVIDERDBLCLICKW && header.code != HDN_DIVIDERDBLCLICKA)
        return false;
    // Read through NMHEADERW for both: iItem sits at the same offset in the ANSI and wide
    // structures.
    const int column = reinterpret_cast<NMHEADERW&>(header).iItem;
    if (column < list_.VisibleColumnCount()) return false;
    // Handled with TRUE, which for HDN_BEGINTRACK refuses the drag on a hidden column.
    result = TRUE;
    return true;
}

bool TForm::OnDrawItem(DRAWITEMSTRUCT& item) {
    // Only owner-drawn buttons are drawn flat; other owner-drawn controls fall through to the
    // default.
    if (item.CtlType != ODT_BUTTON) return false;
    DrawFlatButton(item);
    return true;
}

} // namespace tq::gui
