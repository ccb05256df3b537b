/*
 * Holds the result list's rows for a virtual list view. Rows enter a queue, FlushQueue moves them
 * in batches into the shown rows while dropping recent duplicates, and each change reaches the
 * view through OnListChange as an append, a state change or a reset. Each shown row lives in its
 * own heap block, so checked_, which maps check stamps to rows, keeps pointing at the right rows
 * while rows are compacted or reordered. UpdateCounts turns checked_ and the highlight counter
 * into the two counts and rate-limits forced events.
 */
#include "app/ResultListModel.h"

#include <algorithm>
#include <utility>

#include "platform/System.h"
#include "scan/Evidence.h"

namespace tq {

namespace {

// The key under which a row is remembered for the duplicate test: a finding's identity, or
// the row's texts. Each text is preceded by its length, so texts that contain the
// separator cannot make two different rows look alike ("a|b" + "c" against "a" + "b|c").
std::string RowKey(const TListItemEx& item) {
    if (item.Finding) return FindingIdentity(*item.Finding);
    // Only a capacity guess of 8 characters per text for its length and colon; the key grows past
    // it when needed. A caption "ab" with one sub-item "c" gives "2:ab1:c".
    size_t size = item.Caption.size() + 8;
    for (const std::string& text : item.SubItems)
        size += text.size() + 8;
    std::string key;
    key.reserve(size);
    auto append = [&key](const std::string& text) {
        key += std::to_string(text.size());
        key += ':';
        key += text;
    };
    append(item.Caption);
    for (const std::string& text : item.SubItems)
        append(text);
    return key;
}

// CellText returns a reference, so the empty answer must outlive every call.
const std::string kNoText;

} // namespace

TResultListModel::TResultListModel(TClock clock) : clock_(std::move(clock)) {}

TResultListModel::~TResultListModel() = default;

uint32_t TResultListModel::Now() const {
    return clock_ ? clock_() : platform::TickCount();
}

// ---- rows in ------------------------------------------------------------------------------

void TResultListModel::AddItem(std::string caption, std::vector<std::string> texts, void* data) {
    queue_.push_back(TListItemEx{std::move(caption), std::move(texts), data, nullptr});
    // Past kQueueLimit only one batch moves, not the whole queue; the rest waits for later
    // flushes.
    if (queue_.size() > kQueueLimit) FlushQueue(false);
}

void TResultListModel::AddFinding(const TNewItem& finding) {
    TListItemEx row{finding.DisplayKey,
                    {finding.Entry, finding.Problem},
                    nullptr,
                    std::make_shared<const TNewItem>(finding)};
    queue_.push_back(std::move(row));
    if (queue_.size() > kQueueLimit) FlushQueue(false);
}

void TResultListModel::UpdateFinding(const TNewItem& finding) {
    auto same = [&](const TListItemEx& item) {
        return item.Finding && item.Finding->RowId == finding.RowId;
    };
    auto update = [&](TListItemEx& item) {
        item.Caption = finding.DisplayKey;
        item.SubItems = {finding.Entry, finding.Problem};
        item.Finding = std::make_shared<const TNewItem>(finding);
    };
    // The queue is searched from its newest row, then the shown rows from the last; only the first
    // match changes. A queued row needs no notice since the view has not got it.
    for (auto at = queue_.rbegin(); at != queue_.rend(); ++at)
        if (same(*at)) return update(*at);
    for (size_t index = rows_.size(); index-- > 0;)
        if (same(rows_[index]->Item)) {
            update(rows_[index]->Item);
            NotifyState(index);
            return;
        }
}

void TResultListModel::RemoveFindings(const std::vector<uint64_t>& rowIds) {
    // Queued rows leave silently; shown rows go through RemoveRows, which sends a reset and calls
    // OnDeletionEx for each.
    const std::unordered_set<uint64_t> gone(rowIds.begin(), rowIds.end());
    auto picked = [&](const TListItemEx& item) {
        return item.Finding && gone.contains(item.Finding->RowId);
    };
    std::erase_if(queue_, picked);
    RemoveRows([&](const TRow& row) { return picked(row.Item); });
    UpdateCounts(false);
}

void TResultListModel::RewriteTexts(const std::function<void(TListItemEx&)>& rewrite) {
    for (const std::unique_ptr<TRow>& row : rows_)
        rewrite(row->Item);
    for (TListItemEx& item : queue_)
        rewrite(item);
    // The recent rows were remembered by their old texts.
    seenLines_.clear();
    // Queued rows need no notice; every shown row is marked changed so the view asks for its texts
    // again.
    if (!rows_.empty()) Notify({TListChangeKind::StateChanged, 0, rows_.size()});
}

void TResultListModel::FlushQueue(bool all) {
    if (queue_.empty()) return;
    const uint32_t now = Now();
    // The subtraction is unsigned, so a wrapped tick count still gives the right gap: last
    // 0xFFFFFF00 and now 0x100 give 0x200 ms.
    if (seenLines_.size() > kSeenLinesLimit || now - lastFlushTick_ > kSeenLinesMs)
        seenLines_.clear();
    lastFlushTick_ = now;

    const size_t first = rows_.size();
    size_t moved = 0;
    try {
        while (!queue_.empty() && (all || moved < kBatchSize)) {
            // Keys are compared ignoring ASCII case; a dropped duplicate does not count toward
            // kBatchSize, so one batch may take more than 500 rows off the queue.
            if (!AllowDuplicateLines && !seenLines_.insert(RowKey(queue_.front())).second) {
                queue_.pop_front(); // seen recently: dropped, and not counted in the batch
                continue;
            }
            rows_.push_back(std::make_unique<TRow>(TRow{std::move(queue_.front())}));
            queue_.pop_front();
            ++moved;
        }
    } catch (...) {
        // What was moved stays shown; the rest waits for the next tick.
        NotifyAppended(first);
        throw;
    }
    // One Appended notice covers every row this call moved, starting at the old row count.
    NotifyAppended(first);
}

void TResultListModel::FlushAll() {
    FlushQueue(true);
    UpdateCounts(true);
}

void TResultListModel::HeartBeat() {
    // A tick started from a callback raised inside this one returns at once; the flag is reset on
    // the way out, also when an exception passes.
    if (inHeartBeat_) return;
    inHeartBeat_ = true;
    try {
        FlushQueue(false);
        UpdateCounts(false);
    } catch (...) {
        inHeartBeat_ = false;
        throw;
    }
    inHeartBeat_ = false;
}

void TResultListModel::UpdateCounts(bool forced) {
    const int32_t previousSelected = selectedCount_;
    const int32_t previousHighlighted = highlightedCount_;
    selectedCount_ = static_cast<int32_t>(checked_.size());
    // The counts come from checked_ and the highlight counter, so they are fresh after every call
    // whether or not an event follows.
    highlightedCount_ = static_cast<int32_t>(liveHighlighted_);

    const uint32_t now = Now();
    bool forcedNow = false;
    if (forced) {
        // lastForcedTick_ moves on every forced call, even a throttled one: forced calls at 0, 600
        // and 1400 ms give forcedNow only at 0, since 1400 - 600 is under 1000.
        forcedNow = !anyForced_ || now - lastForcedTick_ >= kForcedEventMs;
        anyForced_ = true;
        lastForcedTick_ = now;
    }
    const bool rowsChanged = rows_.size() != lastRowCount_;
    lastRowCount_ = rows_.size();
    if (!OnSelectionNumberChanges) return;
    // A forced count raises the event only when the last event was more than 1000 ms ago; a
    // changed count or row number raises it at once.
    if ((forcedNow && (!anyEvent_ || now - lastEventTick_ > kForcedEventMs)) ||
        selectedCount_ != previousSelected || highlightedCount_ != previousHighlighted ||
        rowsChanged) {
        anyEvent_ = true;
        lastEventTick_ = now;
        OnSelectionNumberChanges(selectedCount_, highlightedCount_);
    }
}

// ---- rows out -----------------------------------------------------------------------------

void TResultListModel::RemoveRows(const std::function<bool(const TRow&)>& pick) {
    std::vector<std::unique_ptr<TRow>> removed;
    size_t kept = 0;
    for (std::unique_ptr<TRow>& row : rows_) {
        if (!pick(*row)) {
            // Kept rows slide forward in their order; only the pointers move, so checked_ still
            // points at the right rows.
            rows_[kept++] = std::move(row);
            continue;
        }
        // The row's entry in checked_ and its share of the highlight count leave with it.
        if (row->Checked) checked_.erase(row->CheckStamp);
        if (row->Highlighted) --liveHighlighted_;
        removed.push_back(std::move(row));
    }
    rows_.resize(kept);
    if (removed.empty()) return;
    pendingState_ = false; // a reset covers every row
    Notify({TListChangeKind::Reset, 0, rows_.size()});
    // The removed rows are still held here, so OnDeletionEx gets a live row after the view was
    // reset; they are freed when the function returns.
    if (OnDeletionEx)
        for (const std::unique_ptr<TRow>& row : removed)
            OnDeletionEx(row->Item);
}

void TResultListModel::ClearAll() {
    selectedCount_ = 0;
    highlightedCount_ = 0;
    queue_.clear();
    seenLines_.clear();
    try {
        RemoveRows([](const TRow&) { return true; });
        FlushAll(); // nothing to move: a forced count
    } catch (...) {
        // On failure the counts are still brought up to date before the exception goes on.
        UpdateCounts(false);
        throw;
    }
    UpdateCounts(false);
}

void TResultListModel::DeleteSelected() {
    try {
        // Every row checked: one pass either way; the rows still queued are kept.
        RemoveRows([](const TRow& row) { return row.Checked; });
    } catch (...) {
        UpdateCounts(false);
        throw;
    }
    UpdateCounts(false);
}

void TResultListModel::RemoveItems(const std::vector<const TListItemEx*>& items) {
    const std::unordered_set<const TListItemEx*> gone(items.begin(), items.end());
    // Rows are matched by address, so only pointers taken from rows still shown (Item,
    // NextCheckedItem) remove anything.
    RemoveRows([&gone](const TRow& row) { return gone.contains(&row.Item); });
    UpdateCounts(false);
}

void TResultListModel::DeleteItem(size_t index) {
    if (index >= rows_.size()) return;
    const TRow* target = rows_[index].get();
    // The row is picked by identity, so a row with the same texts elsewhere stays.
    RemoveRows([target](const TRow& row) { return &row == target; });
    UpdateCounts(false);
}

// ---- states -------------------------------------------------------------------------------

bool TResultListModel::Checked(size_t index) const {
    return index < rows_.size() && rows_[index]->Checked;
}

bool TResultListModel::Highlighted(size_t index) const {
    return index < rows_.size() && rows_[index]->Highlighted;
}

void TResultListModel::SetRowHighlight(TRow& row, bool highlighted) {
    if (row.Highlighted == highlighted) return;
    row.Highlighted = highlighted;
    if (highlighted)
        ++liveHighlighted_;
    else
        --liveHighlighted_;
}

void TResultListModel::SetChecked(size_t index, bool checked) {
    if (index >= rows_.size()) return;
    TRow& row = *rows_[index];
    if (row.Checked == checked) return;
    row.Checked = checked;
    if (checked) {
        // Each check takes a new, larger stamp, so rechecking a row moves it to the end of the
        // order of checking; the hint at the map's end fits because the stamp is the largest.
        row.CheckStamp = ++nextStamp_;
        checked_.emplace_hint(checked_.end(), row.CheckStamp, &row);
        if (HighlightSelected) SetRowHighlight(row, true);
    } else {
        checked_.erase(row.CheckStamp);
        // Unchecking removes the highlight whether or not HighlightSelected is on.
        SetRowHighlight(row, false);
    }
    NotifyState(index);
    if (OnChangeEx) OnChangeEx(index);
}

void TResultListModel::SetHighlighted(size_t index, bool highlighted) {
    if (index >= rows_.size()) return;
    TRow& row = *rows_[index];
    // A refused unhighlight raises no OnChangeEx; only the view is told.
    if (!highlighted && row.Checked && HighlightSelected) {
        NotifyState(index); // the view unselected it: show it selected again
        return;
    }
    if (row.Highlighted == highlighted) return;
    SetRowHighlight(row, highlighted);
    NotifyState(index);
    if (OnChangeEx) OnChangeEx(index);
}

void TResultListModel::BeginUpdate() {
    ++updateDepth_;
}

void TResultListModel::EndUpdate() {
    // Only the outermost EndUpdate sends, and one without BeginUpdate is ignored. Changes at rows
    // 3 and 7 give one notice with First 3 and Count 5.
    if (updateDepth_ == 0 || --updateDepth_ > 0 || !pendingState_) return;
    pendingState_ = false;
    Notify({TListChangeKind::StateChanged, pendingFirst_, pendingLast_ - pendingFirst_ + 1});
}

void TResultListModel::ResetCheckedIterator() {
    walkStamp_ = 0;
    walkEnded_ = false;
}

const TListItemEx* TResultListModel::NextCheckedItem() {
    if (walkEnded_) return nullptr;
    // Searching past the last stamp returned lets the walk go on when rows change between calls: a
    // row checked during the walk has a larger stamp and is still reached, an unchecked one is
    // gone from the map. Stamps start at 1, so stamp 0 begins at the first.
    const auto next = checked_.upper_bound(walkStamp_);
    if (next == checked_.end()) {
        walkEnded_ = true;
        return nullptr;
    }
    walkStamp_ = next->first;
    return &next->second->Item;
}

// ---- reading ------------------------------------------------------------------------------

const TNewItem* TResultListModel::Finding(size_t index) const {
    return index < rows_.size() ? rows_[index]->Item.Finding.get() : nullptr;
}

std::vector<std::string> TResultListModel::ListLines() const {
    std::vector<std::string> lines;
    lines.reserve(rows_.size());
    for (const auto& row : rows_) {
        const TListItemEx& item = row->Item;
        std::string line = item.Finding ? item.Finding->Key : item.Caption;
        // With columnCount_ 3 a finding's line is "key | entry | problem"; a missing cell still
        // adds its separator, keeping the columns aligned.
        for (int column = 1; column < columnCount_; ++column) {
            const std::string* text = item.Cell(column);
            line += " | ";
            if (text) line += *text;
        }
        // Why the row is listed, as the window shows it for the focused row.
        if (item.Finding && !item.Finding->Evidence.empty())
            line += " | " + EvidenceLine(item.Finding->Evidence);
        lines.push_back(std::move(line));
    }
    return lines;
}

void TResultListModel::Select(TSelectMode mode) {
    BeginUpdate();
    try {
        for (size_t index = 0; index < rows_.size(); ++index) {
            const TRow& row = *rows_[index];
            // None and Inverse uncheck before unhighlighting, because with HighlightSelected a row
            // that is still checked refuses to lose its highlight.
            switch (mode) {
            case TSelectMode::All:
                SetHighlighted(index, true);
                SetChecked(index, true);
                break;
            case TSelectMode::None:
                SetChecked(index, false);
                SetHighlighted(index, false);
                break;
            case TSelectMode::Inverse: {
                const bool checked = !row.Checked;
                SetChecked(index, checked);
                SetHighlighted(index, checked);
                break;
            }
            case TSelectMode::Highlighted:
                if (row.Highlighted) SetChecked(index, true);
                // A row checked before, or just now, ends highlighted; rows neither highlighted
                // nor checked stay as they are.
                if (row.Checked) SetHighlighted(index, true);
                break;
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

const std::string& TResultListModel::CellText(size_t index, int column) const {
    if (index >= rows_.size()) return kNoText;
    const std::string* text = rows_[index]->Item.Cell(column);
    return text ? *text : kNoText;
}

void TResultListModel::Reorder(const std::vector<size_t>& order) {
    // An order of another size is ignored; rows move only as pointers, so checks, stamps and
    // highlights go with their rows.
    if (order.size() != rows_.size()) return;
    std::vector<std::unique_ptr<TRow>> sorted;
    sorted.reserve(rows_.size());
    for (size_t from : order)
        sorted.push_back(std::move(rows_[from]));
    rows_ = std::move(sorted);
    pendingState_ = false;
    Notify({TListChangeKind::Reset, 0, rows_.size()});
}

// ---- notices ------------------------------------------------------------------------------

void TResultListModel::Notify(const TListChange& change) {
    if (OnListChange) OnListChange(change);
}

void TResultListModel::NotifyAppended(size_t first) {
    if (rows_.size() > first) Notify({TListChangeKind::Appended, first, rows_.size() - first});
}

void TResultListModel::NotifyState(size_t index) {
    if (updateDepth_ == 0) {
        Notify({TListChangeKind::StateChanged, index, 1});
        return;
    }
    // Inside an update the first change opens the range, and later ones widen it to the lowest and
    // highest index.
    if (!pendingState_) {
        pendingState_ = true;
        pendingFirst_ = pendingLast_ = index;
        return;
    }
    pendingFirst_ = std::min(pendingFirst_, index);
    pendingLast_ = std::max(pendingLast_, index);
}

} // namespace tq
