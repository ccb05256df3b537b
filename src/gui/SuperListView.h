#pragma once
// TSuperListView: the result list on screen. It owns a TResultListModel (the queue, the
// duplicate window, the checked and highlighted rows and their counts) and shows it in a
// virtual (owner-data) report list view with check boxes, grid lines, whole-row and
// multiple selection: the control holds no row of its own, it asks the model for every
// cell it draws, so 100,000 rows cost the control nothing to add, sort or delete.
//
// The control sits in a frame window of ours, which takes the list view's notifications:
// cells and check marks are answered from the model, selection changes go to the model,
// a column click sorts. Every other notification is passed on to the frame's parent as
// if the list view were its own child (NM_DBLCLK, NM_RCLICK, LVN_KEYDOWN ...), so the
// window that hosts the list handles those as usual. The check boxes answer the mouse,
// the Space key and LVM_SETITEMSTATE / LVM_GETITEMSTATE with the state image, as in a
// list view that holds its rows itself; SelectItems and the other TListView helpers work
// on List() unchanged (index -1 = every row, in one message).
//
// A window timer of the frame gives the model its heartbeat: a batch of queued rows and a
// count every second while the list can be seen, every five seconds while it is hidden.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "app/HeartBeat.h"
#include "app/ListViewSorter.h"
#include "app/ResultListModel.h"
#include "gui/wnd/CustomWindow.h"
#include "gui/wnd/ListView.h"

namespace tq::gui {

struct TListColumn {
    std::string Caption;
    int Width = 0; // pixels
};

class TSuperListView : public TCustomWindow {
public:
    TSuperListView();
    ~TSuperListView() override;

    // Creates the frame and its list view as a child of parent, in rect (parent's client
    // coordinates); both carry the id, so forwarded notifications name the list by it.
    // hiddenColumns zero-width columns follow the visible ones: texts each row carries
    // beyond the visible columns can be read through them with LVM_GETITEMTEXT.
    bool Create(HWND parent, const RECT& rect, int id, std::span<const TListColumn> columns,
                int hiddenColumns = 0);

    // Rows, states, counts, the walk over checked rows and the events (OnSelectionNumber-
    // Changes, OnChangeEx, OnDeletionEx). Its OnListChange belongs to this view.
    TResultListModel& Model() { return model_; }
    const TResultListModel& Model() const { return model_; }
    // The list view itself: column captions and widths, focus, rows read by messages.
    TListView& List() { return list_; }
    const TListView& List() const { return list_; }
    // The sorter (date format, not-available text, direction before a sort).
    TListViewSorter& Sorter() { return sorter_; }

    // Sorts by a column (0 = the first); with toggle, a second sort of the same column
    // reverses the direction. A column click sorts with toggle and raises OnSorted.
    void SortBy(int column, bool toggle);
    // Sorts by a column in the given direction (1 ascending, -1 descending): a saved sort.
    void ApplySorting(int column, int32_t direction);
    // The last sort's column (-1 before any) and direction (1 or -1; 0 before any).
    int SortColumn() const { return sortColumn_; }
    int32_t SortDirection() const { return sorter_.GetDirection(); }
    // After a sort by a column click, for the settings.
    std::function<void(int column, int32_t direction)> OnSorted;

protected:
    LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
    bool OnNotify(NMHDR& header, LRESULT& result) override;
    void OnSize(int width, int height) override;
    bool OnTimer(UINT_PTR id) override;

private:
    static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
    // The control's own window procedure.
    LRESULT CallList(UINT message, WPARAM w, LPARAM l) const;
    // The list view's own messages that the model answers; false to let the control run.
    bool OnListMessage(UINT message, WPARAM w, LPARAM l, LRESULT& result);
    bool ClickedStateIcon(LPARAM point);
    void ToggleCheck(int row);
    LRESULT SetItemState(WPARAM w, const LVITEMW& item);
    void SetCheckedRows(int row, bool checked);

    void OnGetDispInfo(NMLVDISPINFOW& info) const;
    void OnItemChanged(const NMLISTVIEW& change);
    void OnRangeChanged(const NMLVODSTATECHANGE& change);
    void SetHighlightedRows(size_t first, size_t last, bool highlighted);

    void Mirror(const TListChange& change);
    void SetRowCount(bool keepView);
    void ApplyPendingCount();
    // Shows the model's highlight of rows [first, last] as the control's selection.
    void SyncSelection(size_t first, size_t last);
    void SyncPending();

    TResultListModel model_;
    THeartBeat heartBeat_{model_};
    TListViewSorter sorter_;
    TListView list_;
    WNDPROC listProc_ = nullptr;
    int sortColumn_ = -1;

    // Set while the view itself changes the control's selection: the notifications that
    // come back are the model's own state, not the user's.
    bool syncing_ = false;
    // Set inside the control's selection notifications, when the control is in the middle
    // of its own change: a selection the model asks back is then shown a moment later.
    bool inControlChange_ = false;
    bool syncPosted_ = false;
    bool countPending_ = false;
    size_t pendingFirst_ = 0;
    size_t pendingLast_ = 0;
};

} // namespace tq::gui
