#pragma once
// TResultListModel: everything the result list does, apart from drawing it.
//
// Rows found by the scanners arrive faster than a list control can take them one by one,
// so they wait in a queue and move into the shown rows in batches: one batch per
// heartbeat, a batch at once when the queue grows past its limit, everything on FlushAll.
// Rows that repeat a row moved in recently (same texts ignoring case) are dropped.
//
// Every shown row has two states: checked (its check box; SelectedCount counts these)
// and highlighted (selected in the list's own sense; HighlightedCount). Checking a row
// highlights it when HighlightSelected is on, and unchecking it removes its highlight.
// The checked rows are also kept in the order in which they were checked, which is the
// order NextCheckedItem walks them.
//
// A window mirrors the model into a virtual (owner-data) list view: it asks for the
// number of rows, each cell's text and each row's two states, and OnListChange tells it
// what changed. It passes the user's clicks back with SetChecked / SetHighlighted. All
// calls belong on the main thread. Time comes from the clock given at construction
// (milliseconds, wrapping 32-bit like the system tick count).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/ListItemEx.h"
#include "app/SortableList.h"
#include "platform/CaseFold.h"

namespace tq {

enum class TListChangeKind {
    Appended,     // rows [First, First + Count) were added at the end
    StateChanged, // rows [First, First + Count) may have new checked / highlighted states
    Reset,        // rows were removed, cleared or reordered: take count and states anew
};

struct TListChange {
    TListChangeKind Kind = TListChangeKind::Reset;
    size_t First = 0;
    size_t Count = 0;
};

class TResultListModel : public TSortableList {
public:
    using TClock = std::function<uint32_t()>;

    static constexpr size_t kBatchSize = 500;
    static constexpr size_t kQueueLimit = 2500;
    // The duplicate window: forgotten past this many keys or after this long without a move.
    static constexpr size_t kSeenLinesLimit = 500;
    static constexpr uint32_t kSeenLinesMs = 2000;
    // At most one forced selection event per this many milliseconds.
    static constexpr uint32_t kForcedEventMs = 1000;

    // No clock: the system tick count.
    explicit TResultListModel(TClock clock = {});
    ~TResultListModel() override;

    bool AllowDuplicateLines = false;
    bool HighlightSelected = true;

    // (Selected, Highlighted), after a count that found a change (see UpdateCounts).
    std::function<void(int32_t, int32_t)> OnSelectionNumberChanges;
    // A shown row's state changed, after the bookkeeping.
    std::function<void(size_t)> OnChangeEx;
    // A shown row is being removed (by ClearAll, DeleteSelected or DeleteItem).
    std::function<void(const TListItemEx&)> OnDeletionEx;
    // For the view; see TListChangeKind. On any change the view may simply take
    // ItemCount() anew, so a change it missed is repaired by the next one.
    std::function<void(const TListChange&)> OnListChange;

    // ---- rows in ----------------------------------------------------------------------
    // Queues one row; the texts become its sub-items in order (hidden past the columns).
    void AddItem(std::string caption, std::vector<std::string> texts, void* data = nullptr);
    // Queues the row of a scan finding: Key (as shown), Entry and Problem, the finding kept
    // typed beside them (Finding).
    void AddFinding(const TNewItem& finding);
    // A listed finding changed (the scan's folding: a more specific problem, more evidence):
    // the row of the same RowId, shown or queued, takes its texts and keeps its place and
    // states. Nothing when no row has that RowId.
    void UpdateFinding(const TNewItem& finding);
    // These findings are now part of another row: their rows leave, shown or queued.
    void RemoveFindings(const std::vector<uint64_t>& rowIds);
    // Moves queued rows into the shown rows: one batch of kBatchSize, or all.
    void FlushQueue(bool all);
    // Everything queued is shown, then a forced count.
    void FlushAll() override;
    // One tick: a batch when rows wait, then a count. Ignored while a tick runs.
    void HeartBeat();
    // Refreshes SelectedCount / HighlightedCount and raises OnSelectionNumberChanges when
    // a count or the number of rows changed since the last count, or when forced (at most
    // once a second).
    void UpdateCounts(bool forced);

    // Rewrites the texts of every row, shown and queued (a language change); the view
    // draws them anew.
    void RewriteTexts(const std::function<void(TListItemEx&)>& rewrite);

    // ---- rows out ---------------------------------------------------------------------
    // Removes every shown and queued row and forgets the recent rows.
    void ClearAll();
    // Removes exactly the checked rows (rows still queued stay queued).
    void DeleteSelected();
    // Removes exactly these shown rows (after a Fix: the rows it dealt with); every other
    // row keeps its check, its highlight and its place in the order of checking.
    void RemoveItems(const std::vector<const TListItemEx*>& items);
    void DeleteItem(size_t index);

    // ---- states -----------------------------------------------------------------------
    bool Checked(size_t index) const;
    bool Highlighted(size_t index) const;
    // Out-of-range indexes are ignored. With HighlightSelected a checked row cannot lose
    // its highlight; the view is told (StateChanged) so it shows the row selected again.
    void SetChecked(size_t index, bool checked);
    void SetHighlighted(size_t index, bool highlighted);
    // Every row at once, as the Select menu says (one StateChanged notice); the focus mark
    // is the view's business.
    void Select(TSelectMode mode);
    // Between the two, StateChanged notices are gathered into one covering range.
    void BeginUpdate();
    void EndUpdate();

    // The walk over the checked rows, in the order of checking.
    void ResetCheckedIterator();
    // The next checked row, or null after the last; then null until ResetCheckedIterator.
    const TListItemEx* NextCheckedItem();

    // ---- reading ----------------------------------------------------------------------
    // As of the last UpdateCounts.
    int32_t SelectedCount() const { return selectedCount_; }
    int32_t HighlightedCount() const { return highlightedCount_; }
    size_t QueueCount() const { return queue_.size(); }
    size_t ItemCount() const override { return rows_.size(); }
    const TListItemEx& Item(size_t index) const override { return rows_[index]->Item; }
    // Empty for a column the row has no text for.
    const std::string& CellText(size_t index, int column) const;
    // The finding a row shows; null for a row added as texts only or out of range.
    const TNewItem* Finding(size_t index) const;
    // "Save list as": a line per shown row, "key | entry | problem", the finding's full key
    // (the shown one may be abbreviated), then the texts of the further columns.
    std::vector<std::string> ListLines() const;
    int ColumnCount() const override { return columnCount_; }
    void SetColumnCount(int count) { columnCount_ = count; }
    void Reorder(const std::vector<size_t>& order) override;

private:
    struct TRow {
        TListItemEx Item;
        bool Checked = false;
        bool Highlighted = false;
        uint64_t CheckStamp = 0; // order of checking; key into checked_
    };

    uint32_t Now() const;
    void SetRowHighlight(TRow& row, bool highlighted);
    void NotifyState(size_t index);
    void Notify(const TListChange& change);
    void NotifyAppended(size_t first);
    // Removes the shown rows the predicate picks, with their bookkeeping.
    void RemoveRows(const std::function<bool(const TRow&)>& pick);

    TClock clock_;
    int columnCount_ = 1;
    std::deque<TListItemEx> queue_;
    std::vector<std::unique_ptr<TRow>> rows_;
    std::map<uint64_t, TRow*> checked_; // by CheckStamp: the order of checking
    uint64_t nextStamp_ = 0;
    size_t liveHighlighted_ = 0;
    std::unordered_set<std::string, HashIgnoreAsciiCase, EqualIgnoreAsciiCase> seenLines_;
    uint32_t lastFlushTick_ = 0;

    int32_t selectedCount_ = 0;
    int32_t highlightedCount_ = 0;
    bool anyForced_ = false;
    uint32_t lastForcedTick_ = 0;
    bool anyEvent_ = false;
    uint32_t lastEventTick_ = 0;
    size_t lastRowCount_ = 0;

    uint64_t walkStamp_ = 0;
    bool walkEnded_ = false;
    bool inHeartBeat_ = false;

    int updateDepth_ = 0;
    bool pendingState_ = false;
    size_t pendingFirst_ = 0;
    size_t pendingLast_ = 0;
};

} // namespace tq
