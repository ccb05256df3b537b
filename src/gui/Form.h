#pragma once
// Layer gui: the windows (Windows build only). Uses app and the layers below it, never cli.
//
// TForm: what the program's two top-level windows have in common: a name (the key of its
// settings), a menu bar and a popup menu known by item names, the child controls it owns
// (each window keeps its own typed handles to them; the names are what the language's
// captions are applied by), a bottom bar of buttons, a list view, the message font at the
// window's DPI, placement saved and restored, a minimum size and an accelerator table.

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/WindowCaptions.h"
#include "gui/GuiContext.h"
#include "gui/wnd/Controls.h"
#include "gui/wnd/CustomWindow.h"
#include "gui/wnd/WindowServices.h"
#include "gui/wnd/ListView.h"
#include "gui/wnd/Menu.h"
#include "gui/wnd/WindowServices.h"

namespace tq::gui {

// The commands both windows' menus give, with the same identifiers in each.
enum TFormCommand : int {
    IdSaveastxt = 1001,
    IdExit,
    IdAll,
    IdNone,
    IdInverse,
    IdSelectHighlighted,
    IdHelpOnThis,
    IdFaq,
    IdLicense,
    IdWebSite,
    IdAbout,
    IdFirstFormCommand = 1100, // each window's own commands from here on
};

// A button of a window's bottom bar, as designed (width in pixels at 96 DPI). Name is the
// control's name, which its language caption is given by.
struct TButtonDesign {
    const char* Name;
    const char* Caption;
    int Id;
    int Width;
};

// Designed height of the bottom bar that holds a window's buttons.
constexpr int kBottomBarHeight = 30;

// The File and Select menus (Select Highlighted only where asked for).
void AddFileAndSelectMenus(TMenu& menu, bool selectHighlighted);
// The Help menu: help on the window, FAQ, licence, when an address is set the web site (the
// item shows the address), and About.
void AddHelpMenu(TMenu& menu, const std::string& webSite);

class TForm : public TCustomWindow {
public:
    TForm(TGuiContext& context, std::string_view formName) : ctx_(context), name_(formName) {}

    const std::string& FormName() const { return name_; }
    const TMenu& MainMenu() const { return *menu_; }
    const TMenu& PopupMenu() const { return *popup_; }
    const TListView& List() const { return list_; }

    // Sets every caption of captions named "<FormName>.<item>" on the item of that name
    // (menu item, popup item, control or "ColumnN" of the list), and the one named
    // "<FormName>" on the window itself.
    void ApplyCaptions(const TWindowCaptions& captions);

    // Settings.dat, section Forms (see FormPlacement.h).
    void SaveFormPlacement() const;
    void RestoreFormPlacement() const;

    // Gives a message to this window's accelerators when it is the active window.
    bool TranslateAccelerator(MSG& msg) const;

    // Another window runs work that nothing may overlap (a Fix changes the registry and
    // writes a backup): while busy, this window starts none of its own. A window whose
    // commands start such work (the backup window's Restore and Remove) disables exactly
    // those; by default the whole window is disabled meanwhile.
    virtual void SetBusy(bool busy) {
        if (Handle()) ::EnableWindow(Handle(), !busy);
    }

protected:
    // The window's Help page.
    virtual THelpWindow HelpWindow() const = 0;
    // The lines "Save list as..." writes, and the title its suggested file name begins with.
    virtual std::vector<std::string> ListLines() const = 0;
    virtual std::string ListTitle() const { return Text(); }
    // Exit: what closing means for this window.
    virtual void CloseForm() = 0;
    // The Select menu: checks and highlights of every row of the list.
    virtual void SelectRows(TSelectMode mode) { SelectItems(list_, mode); }

    // Creates the top-level window with its menu bar at the designed client size.
    bool CreateForm(std::wstring_view className, std::string_view caption, int designedWidth,
                    int designedHeight, TMenu menuBar, TMenu popup);
    void SetMinimumSize(int designedWidth, int designedHeight) {
        minWidth_ = designedWidth;
        minHeight_ = designedHeight;
    }
    int Px(int designed) const; // a designed size at this window's DPI
    // The message font at the window's DPI (or at dpi, which the window now has).
    void ApplyFont();
    void ApplyFont(UINT dpi);
    // The DPI the window's font and sizes were last laid out for.
    UINT UiDpi() const { return uiDpi_; }
    // Creates the bottom bar's buttons (the designs must outlive the window); each window
    // then takes its typed handles from controls_ by the designs' names.
    void AddButtons(std::span<const TButtonDesign> buttons);
    // The shown buttons at the bottom right of the bar, neighbours overlapping by one pixel.
    void ArrangeButtons();
    // The bottom bar's top line.
    void PaintBottomBar(HDC dc, HBRUSH line) const;

    LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
    void OnDestroy() override;
    void OnDpiChanged(UINT dpi, const RECT& suggested) override;
    bool OnDrawItem(DRAWITEMSTRUCT& item) override;
    bool OnNotify(NMHDR& header, LRESULT& result) override;
    // The commands of TFormCommand.
    bool OnCommand(int id, int code, HWND control) override;

    TGuiContext& ctx_;
    std::string name_;
    std::optional<TMenu> menu_;
    std::optional<TMenu> popup_;
    TControls controls_;
    TListView list_;
    UniqueFont font_;
    UniqueAccel accelerators_;
    std::string webSite_; // Settings.dat WebSite/Address; empty: no web-site item

private:
    struct TBottomButton {
        const TButtonDesign* Design;
        TWindow Button;
    };

    void SaveListClick();
    void OpenHelpClick(int tag);
    void AboutClick();
    std::vector<TBottomButton> bottomBar_;
    UINT uiDpi_ = 96;
    int minWidth_ = 0;
    int minHeight_ = 0;
};

} // namespace tq::gui
