#pragma once
// TBackupForm: the backup manager window. Created hidden at start-up, shown from the main
// window's Backups button and hidden again when closed. It lists the backup folders (read
// anew at every showing and after every restore and removal), sorts them by a column
// (by date, newest first, until the user picks another), and restores, views and removes
// the selected backups.
//
// Files by concern: BackupForm.cpp (creation, layout, showing and hiding, the list, its
// sorting and the buttons' states), BackupFormActions.cpp (restore, remove, view).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/BackupListModel.h"
#include "app/ListViewSorter.h"
#include "backup/BackupRestorer.h"
#include "gui/Form.h"

namespace tq::gui {

// The backup window's bottom bar, each button set where it is created (null before and
// after the window's life).
struct TBackupControls {
    TWindow ViewBtn, RestoreBtn, RemoveBtn, CloseBtn;
};

class TBackupForm : public TForm {
public:
    enum : int {
        IdRestore1 = IdFirstFormCommand,
        IdRemove1,
        IdView1,
        IdRestoreBtn = 3101,
        IdRemoveBtn,
        IdCloseBtn,
        IdViewBtn,
        IdListView = 3201,
    };

    explicit TBackupForm(TGuiContext& context);
    // Waits for a restore still running (the registry editor is not cut off mid-import).
    ~TBackupForm() override;

    bool Create();
    // Fills the list from the backups folder, sorts it as last chosen, restores the
    // placement and column widths and shows the window.
    void FormShow();
    // Saves the column widths and the placement and hides the window.
    void FormHide();

    // While the main window changes the registry (Fix, building the file cache), Restore
    // and Remove are off: buttons, popup items and their keys. Back from busy, a shown
    // window lists the backups again (a Fix writes one), keeping the selection.
    void SetBusy(bool busy) override;
    const TBackupControls& Controls() const { return ui_; }
    // A restore started here is still running.
    bool Restoring() const { return restoring_; }

    // Starts an outside program (full path, one command line of arguments); View uses it
    // for the text editor. Tests put their own here so no editor is left running.
    std::function<bool(std::string_view program, std::string_view arguments)> StartProgram;

protected:
    bool OnCreate() override;
    void OnSize(int width, int height) override;
    LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnNotify(NMHDR& header, LRESULT& result) override;
    bool OnKeyDown(WPARAM key) override;
    bool OnClose() override;
    void OnDestroy() override;
    bool OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
    THelpWindow HelpWindow() const override { return THelpWindow::Backup; }
    // Description, date and folder of each backup.
    std::vector<std::string> ListLines() const override { return model_.Lines(); }
    void CloseForm() override { FormHide(); }

private:
    static TMenu BuildMainMenu(const std::string& webSite);
    static TMenu BuildPopupMenu();

    // The list and its sorting: the backups folder read again into the model, sorted as
    // last chosen and shown, with the rows of the selected folders selected again if asked.
    void RefreshBackupList(bool keepSelection);
    void FillBackupList();
    void ApplySavedSorting(const std::vector<std::string>& selectedFolders);
    void ShowRows(const std::vector<std::string>& selectedFolders);
    void ListViewColumnClick(int column);
    std::vector<TBackupInfo> SelectedBackups() const;
    std::vector<std::string> SelectedFolders() const;

    // The buttons' and popup items' states.
    void UpdateButtons();
    bool ListViewKeyDown(WORD key);
    void PopupMenuPopup(POINT screenPoint);

    // BackupFormActions.cpp
    void RestoreBtnClick();
    void RestoreFinished(const std::vector<TRestoreOutcome>& outcomes);
    void RemoveBtnClick();
    void View1Click();

    TBackupControls ui_;
    TListViewSorter sorter_;
    TBackupListModel model_;
    std::unique_ptr<TBackupRestorer> restorer_;
    bool restoring_ = false;
    bool busy_ = false;
};

} // namespace tq::gui
