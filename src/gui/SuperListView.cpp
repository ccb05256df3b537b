#include "gui/SuperListView.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <optional>

#include "platform/Utf.h"

namespace tq::gui {

namespace {

constexpr UINT_PTR kHeartBeatTimer = 0x5B01;
// Posted to the frame: show a selection the model asked for during the control's own
// selection change.
constexpr UINT kSyncMessage = WM_APP + 0x40;
// Posted to the frame: give the control the number of rows appended since.
constexpr UINT kCountMessage = WM_APP + 0x41;

constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

// Gathers the model's state notices of a bulk change into one.
class TModelUpdate {
public:
    explicit TModelUpdate(TResultListModel& model) : model_(model) { model_.BeginUpdate(); }
    ~TModelUpdate() { model_.EndUpdate(); }
    TModelUpdate(const TModelUpdate&) = delete;
    TModelUpdate& operator=(const TModelUpdate&) = delete;

private:
    TResultListModel& model_;
};

// Sets a flag for the life of the object.
class TFlag {
public:
    explicit TFlag(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~TFlag() { flag_ = previous_; }
    TFlag(const TFlag&) = delete;
    TFlag& operator=(const TFlag&) = delete;

private:
    bool& flag_;
    bool previous_;
};

// Suspends the list's repainting for a bulk change, then repaints it once. A row that
// changes while the list paints costs the window system a round trip each, which for
// tens of thousands of rows is seconds. A list whose repainting is already off (inside
// the host's own pause, which clears the visible style) is left as it is.
class TRedrawPause {
public:
    explicit TRedrawPause(const TListView& list)
        : list_(list), paused_((::GetWindowLongW(list.Handle(), GWL_STYLE) & WS_VISIBLE) != 0) {
        if (paused_) list_.Send(WM_SETREDRAW, FALSE);
    }
    ~TRedrawPause() {
        if (!paused_) return;
        list_.Send(WM_SETREDRAW, TRUE);
        ::InvalidateRect(list_.Handle(), nullptr, TRUE);
    }
    TRedrawPause(const TRedrawPause&) = delete;
    TRedrawPause& operator=(const TRedrawPause&) = delete;

private:
    const TListView& list_;
    bool paused_;
};

bool ControlHeld() {
    return ::GetKeyState(VK_CONTROL) < 0;
}

} // namespace

TSuperListView::TSuperListView() {
    model_.OnListChange = [this](const TListChange& change) { Mirror(change); };
}

TSuperListView::~TSuperListView() {
    // The list view's messages still reach this object while the windows go.
    Destroy();
}

bool TSuperListView::Create(HWND parent, const RECT& rect, int id,
                            std::span<const TListColumn> columns, int hiddenColumns) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HMENU menuId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    if (!CreateWindowOfClass(L"TavenquistSuperListView", "",
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                             rect.left, rect.top, width, height, parent, menuId))
        return false;
    HWND list = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                  WS_CHILD | TListView::Style() | LVS_OWNERDATA, 0, 0, width,
                                  height, hwnd_, menuId, ::GetModuleHandleW(nullptr), nullptr);
    if (!list) {
        Destroy();
        return false;
    }
    // A plain window-procedure subclass: the common controls' SetWindowSubclass keeps its
    // data in a window property, which under Wine costs a trip to the window server for
    // every message the list gets.
    ::SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TSuperListView::ListProc)));
    list_ = TListView(list);
    list_.SetExtendedStyle(true);
    // The check marks live in the model: the control asks for them with the cell texts.
    list_.Send(LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK);
    for (const TListColumn& column : columns)
        list_.AddColumn(column.Caption, column.Width);
    for (int k = 0; k < hiddenColumns; ++k)
        list_.AddHiddenColumn();
    model_.SetColumnCount(static_cast<int>(columns.size()));
    SetRowCount(false);
    ::SetTimer(hwnd_, kHeartBeatTimer, THeartBeat::FirstDelayMs(), nullptr);
    return true;
}

// ---- sorting -------------------------------------------------------------------------------

void TSuperListView::SortBy(int column, bool toggle) {
    sorter_.SortList(model_, column, toggle);
    sortColumn_ = column;
    list_.SetSortArrow(column, SortDirection());
}

void TSuperListView::ApplySorting(int column, int32_t direction) {
    sorter_.SetDirection(direction);
    SortBy(column, false);
}

// ---- the frame -----------------------------------------------------------------------------

LRESULT TSuperListView::OnMessage(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_SETFOCUS:
        list_.Focus();
        return 0;
    case WM_SETFONT:
        list_.Send(WM_SETFONT, w, l);
        return 0;
    case kSyncMessage:
        SyncPending();
        return 0;
    case kCountMessage:
        ApplyPendingCount();
        return 0;
    default:
        return TCustomWindow::OnMessage(message, w, l);
    }
}

void TSuperListView::OnSize(int width, int height) {
    list_.Move(0, 0, width, height);
}

bool TSuperListView::OnTimer(UINT_PTR id) {
    if (id != kHeartBeatTimer) return false;
    const uint32_t delay = heartBeat_.Beat(list_.Visible());
    ::SetTimer(hwnd_, kHeartBeatTimer, delay, nullptr);
    return true;
}

bool TSuperListView::OnNotify(NMHDR& header, LRESULT& result) {
    if (!list_ || header.hwndFrom != list_.Handle()) return false;
    result = 0;
    switch (header.code) {
    case LVN_GETDISPINFOW:
        OnGetDispInfo(reinterpret_cast<NMLVDISPINFOW&>(header));
        return true;
    case LVN_ODCACHEHINT:
        return true; // every row is at hand
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<NMLISTVIEW&>(header).iSubItem;
        SortBy(column, true);
        if (OnSorted) OnSorted(column, SortDirection());
        return true;
    }
    case LVN_ITEMCHANGED:
        OnItemChanged(reinterpret_cast<NMLISTVIEW&>(header));
        break;
    case LVN_ODSTATECHANGED:
        OnRangeChanged(reinterpret_cast<NMLVODSTATECHANGE&>(header));
        break;
    default:
        break;
    }
    // The control's answers to the view's own selection changes are no news to the host.
    if (syncing_) return true;
    // The hosting window sees the list's notifications as those of its own child.
    result = ::SendMessageW(::GetParent(hwnd_), WM_NOTIFY, header.idFrom,
                            reinterpret_cast<LPARAM>(&header));
    return true;
}

void TSuperListView::OnGetDispInfo(NMLVDISPINFOW& info) const {
    LVITEMW& item = info.item;
    const size_t row = static_cast<size_t>(item.iItem);
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::wstring text = platform::Widen(model_.CellText(row, item.iSubItem));
        const size_t length = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
        std::wmemcpy(item.pszText, text.data(), length);
        item.pszText[length] = L'\0';
    }
    if ((item.mask & LVIF_STATE) && (item.stateMask & LVIS_STATEIMAGEMASK))
        item.state =
            (item.state & ~LVIS_STATEIMAGEMASK) | (model_.Checked(row) ? kChecked : kUnchecked);
}

// ---- selection from the control ------------------------------------------------------------

void TSuperListView::OnItemChanged(const NMLISTVIEW& change) {
    if (syncing_ || !(change.uChanged & LVIF_STATE)) return;
    if (!((change.uNewState ^ change.uOldState) & LVIS_SELECTED)) return;
    const bool selected = (change.uNewState & LVIS_SELECTED) != 0;
    TFlag inChange(inControlChange_);
    if (change.iItem < 0)
        SetHighlightedRows(0, model_.ItemCount(), selected);
    else
        model_.SetHighlighted(static_cast<size_t>(change.iItem), selected);
}

void TSuperListView::OnRangeChanged(const NMLVODSTATECHANGE& change) {
    if (syncing_ || !((change.uNewState ^ change.uOldState) & LVIS_SELECTED)) return;
    if (change.iFrom < 0 || change.iTo < change.iFrom) return;
    TFlag inChange(inControlChange_);
    SetHighlightedRows(static_cast<size_t>(change.iFrom), static_cast<size_t>(change.iTo),
                       (change.uNewState & LVIS_SELECTED) != 0);
}

void TSuperListView::SetHighlightedRows(size_t first, size_t last, bool highlighted) {
    const size_t count = model_.ItemCount();
    if (count == 0) return;
    last = std::min(last, count - 1);
    TModelUpdate update(model_);
    for (size_t row = first; row <= last; ++row)
        model_.SetHighlighted(row, highlighted);
}

// ---- the model shown in the control --------------------------------------------------------

void TSuperListView::Mirror(const TListChange& change) {
    if (!list_) return;
    switch (change.Kind) {
    case TListChangeKind::Appended:
        // New rows are neither checked nor highlighted: only the count changes. Telling
        // the control at once would redraw its scroll bar for every batch of a burst;
        // it learns the count before it handles its next message instead.
        if (!countPending_) countPending_ = ::PostMessageW(hwnd_, kCountMessage, 0, 0) != FALSE;
        if (!countPending_) SetRowCount(true);
        return;
    case TListChangeKind::StateChanged: {
        if (change.Count == 0) return;
        const size_t last = change.First + change.Count - 1;
        SyncSelection(change.First, last);
        // Only the rows on screen need drawing anew, however wide the change.
        const size_t top = static_cast<size_t>(std::max<LRESULT>(0, list_.Send(LVM_GETTOPINDEX)));
        const size_t page =
            static_cast<size_t>(std::max<LRESULT>(0, list_.Send(LVM_GETCOUNTPERPAGE)));
        const size_t from = std::max(change.First, top);
        const size_t to = std::min(last, top + page);
        if (from <= to) list_.Send(LVM_REDRAWITEMS, from, to);
        return;
    }
    case TListChangeKind::Reset: {
        TRedrawPause pause(list_);
        SetRowCount(false);
        SyncSelection(0, model_.ItemCount());
        return;
    }
    }
}

void TSuperListView::ApplyPendingCount() {
    if (countPending_) SetRowCount(true);
}

void TSuperListView::SetRowCount(bool keepView) {
    countPending_ = false;
    list_.Send(LVM_SETITEMCOUNT, model_.ItemCount(),
               keepView ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : 0);
}

void TSuperListView::SyncSelection(size_t first, size_t last) {
    if (inControlChange_) {
        // The control is in the middle of its own change: show the model's answer once it
        // has finished.
        if (!syncPosted_) {
            pendingFirst_ = first;
            pendingLast_ = last;
            syncPosted_ = ::PostMessageW(hwnd_, kSyncMessage, 0, 0) != FALSE;
        } else {
            pendingFirst_ = std::min(pendingFirst_, first);
            pendingLast_ = std::max(pendingLast_, last);
        }
        return;
    }
    TFlag syncing(syncing_);
    const size_t count = model_.ItemCount();
    last = std::min(last, count == 0 ? 0 : count - 1);
    std::optional<TRedrawPause> pause;
    if (last > first) pause.emplace(list_);
    if (count == 0 || (first == 0 && last == count - 1)) {
        // The whole list: one message for everything or nothing, the rest row by row.
        bool all = count > 0;
        bool any = false;
        for (size_t row = 0; row < count; ++row) {
            const bool highlighted = model_.Highlighted(row);
            all = all && highlighted;
            any = any || highlighted;
        }
        list_.SetHighlighted(-1, all);
        if (all || !any) return;
        for (size_t row = 0; row < count; ++row)
            if (model_.Highlighted(row)) list_.SetHighlighted(static_cast<int>(row), true);
        return;
    }
    for (size_t row = first; row <= last; ++row) {
        const bool want = model_.Highlighted(row);
        if (list_.Highlighted(static_cast<int>(row)) != want)
            list_.SetHighlighted(static_cast<int>(row), want);
    }
}

void TSuperListView::SyncPending() {
    if (!syncPosted_) return;
    syncPosted_ = false;
    SyncSelection(pendingFirst_, pendingLast_);
}

// ---- the list view's own messages ----------------------------------------------------------

LRESULT CALLBACK TSuperListView::ListProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* view = reinterpret_cast<TSuperListView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(view->listProc_));
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return ::CallWindowProcW(view->listProc_, hwnd, message, w, l);
    }
    try {
        view->ApplyPendingCount();
        LRESULT result = 0;
        if (view->OnListMessage(message, w, l, result)) return result;
    } catch (...) {
        // A failing handler of the host (called through the model's events) must not take
        // the list down; the control goes on with the message.
    }
    return view->CallList(message, w, l);
}

LRESULT TSuperListView::CallList(UINT message, WPARAM w, LPARAM l) const {
    return ::CallWindowProcW(listProc_, list_.Handle(), message, w, l);
}

bool TSuperListView::OnListMessage(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    switch (message) {
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMW*>(l);
        if (!item || !(item->stateMask & LVIS_STATEIMAGEMASK)) return false;
        result = SetItemState(w, *item);
        return true;
    }
    case LVM_GETITEMSTATE: {
        if (!(static_cast<UINT>(l) & LVIS_STATEIMAGEMASK)) return false;
        const UINT rest = static_cast<UINT>(l) & ~LVIS_STATEIMAGEMASK;
        result = rest ? CallList(message, w, rest) : 0;
        if (w < model_.ItemCount()) result |= model_.Checked(w) ? kChecked : kUnchecked;
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return ClickedStateIcon(l);
    case WM_KEYDOWN:
        if (w != VK_SPACE || ControlHeld()) return false;
        ToggleCheck(list_.FocusedRow());
        return true;
    case WM_CHAR:
        // The Space that toggled a check box is no search text.
        return w == L' ' && !ControlHeld();
    default:
        return false;
    }
}

bool TSuperListView::ClickedStateIcon(LPARAM point) {
    LVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    const int row = static_cast<int>(list_.Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (row < 0 || (hit.flags & LVHT_ONITEM) != LVHT_ONITEMSTATEICON) return false;
    list_.Focus();
    ToggleCheck(row);
    return true;
}

void TSuperListView::ToggleCheck(int row) {
    if (row < 0) return;
    model_.SetChecked(static_cast<size_t>(row), !model_.Checked(static_cast<size_t>(row)));
}

LRESULT TSuperListView::SetItemState(WPARAM w, const LVITEMW& item) {
    const UINT image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    if (image == 1 || image == 2) SetCheckedRows(static_cast<int>(w), image == 2);
    LVITEMW rest = item;
    rest.stateMask &= ~LVIS_STATEIMAGEMASK;
    if (!rest.stateMask) return TRUE;
    return CallList(LVM_SETITEMSTATE, w, reinterpret_cast<LPARAM>(&rest));
}

void TSuperListView::SetCheckedRows(int row, bool checked) {
    if (row >= 0) {
        model_.SetChecked(static_cast<size_t>(row), checked);
        return;
    }
    TModelUpdate update(model_);
    for (size_t k = 0; k < model_.ItemCount(); ++k)
        model_.SetChecked(k, checked);
}

} // namespace tq::gui
