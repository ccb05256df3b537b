// The result list's behaviour without a window: queueing and batches, the duplicate
// window, checked / highlighted bookkeeping, the walk over checked rows, the selection
// event's rules, deletion, and the notices a view mirrors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/HeartBeat.h"
#include "app/ResultListModel.h"

namespace tq {
namespace {

// A list on a clock the test moves by hand, recording its selection events.
struct ListFixture {
    // The list reads the time only through this lambda, so tests move time by setting now.
    uint32_t now = 100000;
    // The lambda captures this, so a ListFixture must not be copied or moved; a copy would read
    // the old object's clock.
    TResultListModel list{[this] { return now; }};
    // The arguments of OnSelectionNumberChanges, the checked count and the highlighted count. The
    // defaulted == lets vectors of events compare directly.
    struct Event {
        int32_t selected, highlighted;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    ListFixture() {
        // Three columns, the caption and two texts. CellText returns "" for a row that has fewer
        // texts.
        list.SetColumnCount(3);
        list.OnSelectionNumberChanges = [this](int32_t s, int32_t h) { events.push_back({s, h}); };
    }
    // The default texts are the same for every row, so rows from AddNumbered differ by caption
    // alone and none is dropped as a duplicate.
    void Add(const std::string& caption, std::vector<std::string> texts = {"e", "p"}) {
        list.AddItem(caption, std::move(texts));
    }
    void AddNumbered(int count, const std::string& stem = "row") {
        for (int i = 0; i < count; ++i)
            Add(stem + std::to_string(i));
    }
    // Only shown rows are read; rows still queued are left out.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < list.ItemCount(); ++i)
            out.push_back(list.Item(i).Caption);
        return out;
    }
};

// A tick moves at most 500 rows. The queue holds up to 2500, and one more add moves a batch at
// once: 2501 gives 500 shown and 2001 queued. 6000 adds give seven such batches, 3500 shown and
// 2500 queued. With 1200 rows, three ticks give 500, 1000 and then 1200.
TEST(ResultListModel, RowsWaitForATickAndMoveInBatches) {
    struct Case {
        const char* what;
        int added;
        int ticks;
        size_t shown, queued;
    };
    const Case cases[] = {
        {"ten rows before any tick", 10, 0, 0, 10},
        {"ten rows after one tick", 10, 1, 10, 0},
        {"one batch per tick", 1200, 1, 500, 700},
        {"three ticks for 1200 rows", 1200, 3, 1200, 0},
        {"queue at its limit waits", 2500, 0, 0, 2500},
        {"one past the limit moves a batch", 2501, 0, 500, 2001},
        {"a burst keeps the queue near its limit", 6000, 0, 3500, 2500},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.AddNumbered(c.added);
        for (int i = 0; i < c.ticks; ++i) {
            // Each tick first moves the clock 1000 ms, as a timer would.
            f.now += 1000;
            f.list.HeartBeat();
        }
        EXPECT_EQ(f.list.ItemCount(), c.shown) << c.what;
        EXPECT_EQ(f.list.QueueCount(), c.queued) << c.what;
    }
    ListFixture f;
    f.AddNumbered(3000);
    // FlushAll moves the whole queue at once, past any batch size, and keeps the order in which
    // rows arrived.
    f.list.FlushAll();
    EXPECT_EQ(f.list.ItemCount(), 3000u);
    EXPECT_EQ(f.list.Item(2999).Caption, "row2999"); // arrival order kept
}

TEST(ResultListModel, DuplicatesAreDroppedWithinTheRecentWindowOnly) {
    struct Step {
        std::string caption;
        std::vector<std::string> texts;
        uint32_t waitMs = 0; // before a flush of everything queued; 0: no flush
    };
    struct Case {
        const char* what;
        bool allowDuplicates;
        std::vector<Step> steps;
        size_t rows;
    };
    auto filler = [](int count) {
        std::vector<Step> steps;
        for (int i = 0; i < count; ++i)
            steps.push_back({"fill" + std::to_string(i), {}});
        return steps;
    };
    auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // k1Upper differs from k1 only in letter case. The cases show that case alone does not make a
    // row new.
    const Step k1{"HKLM\\A", {"Value", "Missing"}};
    const Step k1Upper{"hklm\\a", {"VALUE", "missing"}};
    const Step k1Flush2s{"HKLM\\A", {"Value", "Missing"}, 1};
    const Step k1After3s{"hklm\\a", {"VALUE", "missing"}, 3000};
    // The last two cases count 1 + 501 fillers + "x" + the repeat = 504, so the first key is
    // forgotten. With 10 fillers the repeat is dropped: 1 + 10 + "x" = 12.
    const Case cases[] = {
        {"same row in another case, one burst", false, {k1, k1Upper}, 1},
        {"same row 3 s later with a flush between", false, {k1Flush2s, k1After3s}, 2},
        {"same row 1 s later with a flush between",
         false,
         {k1Flush2s, {"hklm\\a", {"VALUE", "missing"}, 1000}},
         1},
        {"duplicates allowed", true, {k1, k1Upper}, 2},
        {"another entry is another row", false, {k1, {"HKLM\\A", {"Other", "Missing"}}}, 2},
        {"a separator inside a text does not join rows",
         false,
         {{"k", {"a|b", "c"}}, {"k", {"a", "b|c"}}},
         2},
        {"one more empty text is another row", false, {{"k", {"a"}}, {"k", {"a", ""}}}, 2},
        {"more than 500 keys in between are forgotten", false,
         join(join({k1}, filler(501)), {{"x", {}, 1}, {"HKLM\\A", {"Value", "Missing"}, 1}}), 504},
        {"a few keys in between are remembered", false,
         join(join({k1}, filler(10)), {{"x", {}, 1}, {"HKLM\\A", {"Value", "Missing"}, 1}}), 12},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.list.AllowDuplicateLines = c.allowDuplicates;
        for (const Step& s : c.steps) {
            f.list.AddItem(s.caption, s.texts);
            // A step with waitMs 0 neither moves the clock nor flushes, so rows in a burst meet
            // each other while still queued.
            if (s.waitMs == 0) continue;
            f.now += s.waitMs;
            // Flushing after the wait lets the cases compare a repeat against a row that is
            // already shown, at a later time.
            f.list.FlushQueue(true);
        }
        f.list.FlushAll();
        EXPECT_EQ(f.list.ItemCount(), c.rows) << c.what;
    }
}

TEST(ResultListModel, HiddenSubItemsStayWithTheRowInOrder) {
    ListFixture f;
    f.list.AddItem("HKLM\\Soft\\X",
                   {"Path", "Missing file", "HKEY_LOCAL_MACHINE\\Software\\X", "line\r\nbreak"});
    f.list.AddItem("short", {"only"});
    f.list.FlushAll();
    ASSERT_EQ(f.list.ItemCount(), 2u);
    // Texts beyond the column count are kept in SubItems, in order.
    EXPECT_EQ(f.list.Item(0).SubItems,
              (std::vector<std::string>{"Path", "Missing file", "HKEY_LOCAL_MACHINE\\Software\\X",
                                        "line\r\nbreak"}));
    // Column 0 is the caption and column n is SubItems[n-1], so column 2 gives "Missing file". A
    // row index out of range gives "".
    EXPECT_EQ(f.list.CellText(0, 0), "HKLM\\Soft\\X");
    EXPECT_EQ(f.list.CellText(0, 2), "Missing file");
    EXPECT_EQ(f.list.CellText(1, 2), ""); // the row has no text for that column
    EXPECT_EQ(f.list.CellText(7, 0), ""); // no such row
}

TEST(ResultListModel, CheckingAndHighlightingKeepTheirBookkeeping) {
    enum Op { Check, Uncheck, Highlight, Unhighlight };
    struct Case {
        const char* what;
        bool highlightSelected;
        std::vector<std::pair<Op, size_t>> ops;
        std::vector<bool> checked, highlighted;
    };
    // With HighlightSelected on, checking also highlights, and unhighlighting a checked row is
    // refused. Unchecking removes the highlight in both modes. Rows out of range are ignored.
    const Case cases[] = {
        {"checking highlights", true, {{Check, 1}}, {0, 1, 0}, {0, 1, 0}},
        {"unchecking removes the highlight",
         true,
         {{Check, 1}, {Uncheck, 1}},
         {0, 0, 0},
         {0, 0, 0}},
        {"a checked row stays highlighted",
         true,
         {{Check, 0}, {Unhighlight, 0}},
         {1, 0, 0},
         {1, 0, 0}},
        {"highlight alone does not check", true, {{Highlight, 2}}, {0, 0, 0}, {0, 0, 1}},
        {"without HighlightSelected checking leaves the highlight",
         false,
         {{Check, 0}},
         {1, 0, 0},
         {0, 0, 0}},
        {"without HighlightSelected unchecking still unhighlights",
         false,
         {{Highlight, 0}, {Check, 0}, {Uncheck, 0}},
         {0, 0, 0},
         {0, 0, 0}},
        {"without HighlightSelected a checked row can lose its highlight",
         false,
         {{Highlight, 0}, {Check, 0}, {Unhighlight, 0}},
         {1, 0, 0},
         {0, 0, 0}},
        {"out-of-range rows are ignored", true, {{Check, 9}, {Highlight, 9}}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.list.HighlightSelected = c.highlightSelected;
        f.AddNumbered(3);
        f.list.FlushAll();
        // Each step is either a SetChecked or a SetHighlighted call on one row.
        for (auto [op, row] : c.ops) {
            if (op == Check || op == Uncheck) f.list.SetChecked(row, op == Check);
            if (op == Highlight || op == Unhighlight) f.list.SetHighlighted(row, op == Highlight);
        }
        int checked = 0, highlighted = 0;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(f.list.Checked(i), c.checked[i]) << c.what << " row " << i;
            EXPECT_EQ(f.list.Highlighted(i), c.highlighted[i]) << c.what << " row " << i;
            checked += c.checked[i];
            highlighted += c.highlighted[i];
        }
        // The counts are brought up to date before they are read.
        f.list.UpdateCounts(false);
        EXPECT_EQ(f.list.SelectedCount(), checked) << c.what;
        EXPECT_EQ(f.list.HighlightedCount(), highlighted) << c.what;
    }
}

TEST(ResultListModel, CheckedRowsAreWalkedInTheOrderOfChecking) {
    ListFixture f;
    f.AddNumbered(5);
    f.list.FlushAll();
    // Each walk starts with a reset. NextCheckedItem returns null once the checked rows are used
    // up.
    auto walk = [&f] {
        std::vector<std::string> seen;
        f.list.ResetCheckedIterator();
        while (const TListItemEx* item = f.list.NextCheckedItem())
            seen.push_back(item->Caption);
        return seen;
    };
    f.list.SetChecked(3, true);
    f.list.SetChecked(0, true);
    f.list.SetChecked(4, true);
    EXPECT_EQ(walk(), (std::vector<std::string>{"row3", "row0", "row4"}));
    // Unchecked and checked again: last in the order now.
    f.list.SetChecked(3, false);
    f.list.SetChecked(3, true);
    EXPECT_EQ(walk(), (std::vector<std::string>{"row0", "row4", "row3"}));
    // After the end: nothing, also once another row is checked, until the next reset.
    EXPECT_EQ(f.list.NextCheckedItem(), nullptr);
    f.list.SetChecked(1, true);
    EXPECT_EQ(f.list.NextCheckedItem(), nullptr);
    // Sorting moves rows on screen, not in the walk.
    f.list.Reorder({4, 3, 2, 1, 0});
    EXPECT_EQ(walk(), (std::vector<std::string>{"row0", "row4", "row3", "row1"}));
    // A row unchecked in the middle of a walk is not met; the others still are.
    f.list.ResetCheckedIterator();
    EXPECT_EQ(f.list.NextCheckedItem()->Caption, "row0");
    f.list.SetChecked(1, false); // row3, now at index 1
    EXPECT_EQ(f.list.NextCheckedItem()->Caption, "row4");
    EXPECT_EQ(f.list.NextCheckedItem()->Caption, "row1");
    EXPECT_EQ(f.list.NextCheckedItem(), nullptr);
}

// Events come only from UpdateCounts. Checking a row or flushing a new one raises nothing by
// itself, only a change that a later count notices.
TEST(ResultListModel, SelectionEventFollowsChangesAndOneForcedEventASecond) {
    enum Act { Forced, Plain, CheckNext, AddRow };
    struct Step {
        uint32_t at; // ms after the start
        Act act;
        bool raised;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"first forced count raises", {{0, Forced, true}}},
        {"plain count without change is quiet", {{0, Forced, true}, {10, Plain, false}}},
        {"forced 500 ms after a forced one is quiet", {{0, Forced, true}, {500, Forced, false}}},
        {"forced 500 ms later with a change raises",
         {{0, Forced, true}, {400, CheckNext, false}, {500, Forced, true}}},
        {"forced after 1100 ms raises", {{0, Forced, true}, {1100, Forced, true}}},
        {"a forced call too soon still restarts the second",
         {{0, Forced, true}, {900, Forced, false}, {1500, Forced, false}, {2500, Forced, true}}},
        {"forced exactly 1000 ms after the last event is quiet",
         {{0, Forced, true}, {1000, Forced, false}}},
        {"a new row raises a plain count",
         {{0, Forced, true}, {100, AddRow, false}, {200, Plain, true}}},
        {"a checked row raises a plain count",
         {{0, Plain, false}, {10, CheckNext, false}, {20, Plain, true}}},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.AddNumbered(3);
        // The rows are flushed and counted, and the events cleared, so each case starts with
        // nothing changed and an empty record.
        f.list.FlushQueue(true);
        f.list.UpdateCounts(false); // the rows are known: no change from here on
        f.events.clear();
        // Moving 5000 ms ahead puts the case's first forced count well past any earlier event.
        f.now += 5000;
        const uint32_t start = f.now;
        size_t nextRow = 0;
        int step = 0;
        for (const Step& s : c.steps) {
            // Step times are set from the start of the case, not added one to another.
            f.now = start + s.at;
            const size_t before = f.events.size();
            switch (s.act) {
            case Forced:
                f.list.UpdateCounts(true);
                break;
            case Plain:
                f.list.UpdateCounts(false);
                break;
            case CheckNext:
                f.list.SetChecked(nextRow++, true);
                break;
            case AddRow:
                f.Add("new" + std::to_string(step));
                f.list.FlushQueue(true);
                break;
            }
            // The step raised an event exactly when the record grew during that step.
            EXPECT_EQ(f.events.size() > before, s.raised) << c.what << ", step " << step;
            ++step;
        }
    }
}

TEST(ResultListModel, DeleteSelectedRemovesExactlyTheCheckedRows) {
    struct Case {
        const char* what;
        std::vector<size_t> check;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"some rows", {0, 2, 4}, {"row1", "row3", "row5"}},
        {"every row", {0, 1, 2, 3, 4, 5}, {}},
        {"no row", {}, {"row0", "row1", "row2", "row3", "row4", "row5"}},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.AddNumbered(6);
        f.list.FlushAll();
        // Row 5 is highlighted but left unchecked in some cases, so the highlighted count after
        // deletion depends on whether it survives.
        f.list.SetHighlighted(5, true);
        for (size_t row : c.check)
            f.list.SetChecked(row, true);
        // This row is still queued when DeleteSelected runs; it must stay queued and unchanged.
        f.Add("queued"); // not shown yet: never checked, stays queued
        std::vector<std::string> deleted;
        f.list.OnDeletionEx = [&deleted](const TListItemEx& item) {
            deleted.push_back(item.Caption);
        };
        // The counts are brought current and the record cleared, so only the event that
        // DeleteSelected raises is seen.
        f.list.UpdateCounts(false);
        f.events.clear();
        f.list.DeleteSelected();
        EXPECT_EQ(f.Captions(), c.left) << c.what;
        EXPECT_EQ(deleted.size(), c.check.size()) << c.what;
        EXPECT_EQ(f.list.QueueCount(), 1u) << c.what;
        // 1 only when row5 survives as the last row, because it keeps its highlight; otherwise 0.
        // The checked count is always 0 after deletion.
        const int32_t highlightedLeft = c.left.empty() || c.left.back() != "row5" ? 0 : 1;
        // Deleting nothing raises no event at all.
        if (c.check.empty()) {
            EXPECT_TRUE(f.events.empty()) << c.what;
        } else {
            ASSERT_EQ(f.events.size(), 1u) << c.what;
            EXPECT_EQ(f.events[0], (ListFixture::Event{0, highlightedLeft})) << c.what;
        }
        // The order of checking is emptied along with the deleted rows.
        f.list.ResetCheckedIterator();
        EXPECT_EQ(f.list.NextCheckedItem(), nullptr) << c.what;
    }
}

TEST(ResultListModel, ClearAllForgetsRowsQueueAndRecentRows) {
    ListFixture f;
    f.AddNumbered(4);
    f.list.FlushAll();
    f.list.SetChecked(1, true);
    f.list.UpdateCounts(false);
    f.AddNumbered(2, "waiting");
    f.events.clear();
    f.list.ClearAll();
    EXPECT_EQ(f.list.ItemCount(), 0u);
    EXPECT_EQ(f.list.QueueCount(), 0u);
    EXPECT_EQ(f.list.SelectedCount(), 0);
    ASSERT_FALSE(f.events.empty());
    // After ClearAll the last event reports both counts as zero.
    EXPECT_EQ(f.events.back(), (ListFixture::Event{0, 0}));
    // The same row again at once is a new row, not a duplicate of a forgotten one.
    f.Add("row0");
    f.list.FlushAll();
    EXPECT_EQ(f.Captions(), (std::vector<std::string>{"row0"}));
}

TEST(ResultListModel, ViewNoticesDescribeEveryChange) {
    ListFixture f;
    std::vector<std::string> notices;
    f.list.OnListChange = [&notices](const TListChange& c) {
        const char* kinds[] = {"appended", "state", "reset"};
        notices.push_back(std::string(kinds[static_cast<int>(c.Kind)]) + " " +
                          std::to_string(c.First) + "+" + std::to_string(c.Count));
    };
    std::vector<size_t> changed;
    f.list.OnChangeEx = [&changed](size_t row) { changed.push_back(row); };
    // The first HeartBeat moves a batch of 500 ("appended 0+500"), and FlushAll moves the other
    // 200 ("500+200").
    f.AddNumbered(700);
    f.list.HeartBeat();
    f.list.FlushAll();
    f.list.SetChecked(3, true);
    f.list.SetChecked(3, true); // no change: no notice
    // The three highlights inside BeginUpdate/EndUpdate give one notice covering rows 7 to 12,
    // that is First 7, Count 6. OnChangeEx still reports each row in call order.
    f.list.BeginUpdate();
    for (size_t row : {10u, 7u, 12u})
        f.list.SetHighlighted(row, true);
    f.list.EndUpdate();
    // This gives "state 3+1" but no OnChangeEx, as the expected list shows.
    f.list.SetHighlighted(3, false); // refused: the view must show it selected again
    // Deleting row 3 leaves 699 rows, and both the deletion and the reversal are reported as a
    // reset of 0+699.
    f.list.DeleteSelected();
    f.list.Reorder([] {
        std::vector<size_t> order(699);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = order.size() - 1 - i;
        return order;
    }());
    f.list.ClearAll();
    EXPECT_EQ(notices, (std::vector<std::string>{"appended 0+500", "appended 500+200", "state 3+1",
                                                 "state 7+6", "state 3+1", "reset 0+699",
                                                 "reset 0+699", "reset 0+0"}));
    EXPECT_EQ(changed, (std::vector<size_t>{3, 10, 7, 12}));
}

TEST(ResultListModel, HeartBeatKeepsItsRhythmThroughAFailingTick) {
    ListFixture f;
    THeartBeat beat(f.list);
    // THeartBeat drives the list's HeartBeat and returns the delay before the next beat.
    EXPECT_EQ(THeartBeat::FirstDelayMs(), 1000u);
    f.AddNumbered(1200);
    // The handler throws on every event, yet the beat still moves its batch and returns its delay.
    f.list.OnSelectionNumberChanges = [](int32_t, int32_t) { throw std::runtime_error("view"); };
    EXPECT_EQ(beat.Beat(true), 1000u);
    EXPECT_EQ(f.list.ItemCount(), 500u);
    EXPECT_EQ(beat.Beat(false), 5000u);
    EXPECT_EQ(f.list.ItemCount(), 1000u);
    // A tick asked for inside a tick does nothing.
    f.list.OnSelectionNumberChanges = [&f](int32_t, int32_t) { f.list.HeartBeat(); };
    beat.Beat(true);
    EXPECT_EQ(f.list.ItemCount(), 1200u);
}

} // namespace
} // namespace tq

namespace tq {
namespace {

TNewItem FindingAt(const std::string& exactKey, const std::string& exactEntry) {
    TNewItem item;
    // The root before the first backslash is replaced by "HKLM", whatever the root is. Without a
    // backslash, npos + 1 wraps to 0 and the whole key follows the prefix.
    item.DisplayKey = "HKLM\\" + exactKey.substr(exactKey.find('\\') + 1);
    item.Key = exactKey;
    // An empty name is shown as "@", while ExactEntry keeps the raw name. This is why the two
    // findings below look alike on screen.
    item.Entry = exactEntry.empty() ? "@" : exactEntry;
    item.Problem = "Refers to a missing file";
    item.ExactKey = exactKey;
    item.ExactEntry = exactEntry;
    item.ProblemCode = pcMissingFile;
    return item;
}

TEST(ResultListModel, AFindingRowShowsItsTextsAndKeepsTheFindingTyped) {
    ListFixture f;
    const TNewItem stale = FindingAt("HKEY_LOCAL_MACHINE\\Software\\A", "Path");
    f.list.AddFinding(stale);
    // Identical findings are dropped. The default value and a value named "@" share shown texts
    // yet stay two rows, so duplicates are judged by more than the texts.
    f.list.AddFinding(stale); // the same row again: dropped
    // Shown alike ("@" both), but the default value and a value named "@" are two items.
    f.list.AddFinding(FindingAt("HKEY_LOCAL_MACHINE\\Software\\A", ""));
    f.list.AddFinding(FindingAt("HKEY_LOCAL_MACHINE\\Software\\A", "@"));
    f.list.FlushAll();
    ASSERT_EQ(f.list.ItemCount(), 3u);
    EXPECT_EQ(f.list.CellText(0, 0), "HKLM\\Software\\A");
    EXPECT_EQ(f.list.CellText(0, 1), "Path");
    EXPECT_EQ(f.list.CellText(0, 2), "Refers to a missing file");
    EXPECT_EQ(f.list.CellText(0, 3), ""); // nothing hidden behind the shown columns
    ASSERT_NE(f.list.Finding(0), nullptr);
    EXPECT_EQ(f.list.Finding(0)->ProblemCode, pcMissingFile);
    EXPECT_EQ(f.list.Finding(1)->ExactEntry, "");
    EXPECT_EQ(f.list.Finding(2)->ExactEntry, "@");
    // Finding returns null for an index past the rows. Row 3 below, added from texts only, carries
    // no finding either.
    EXPECT_EQ(f.list.Finding(3), nullptr);
    f.Add("texts only");
    f.list.FlushAll();
    EXPECT_EQ(f.list.Finding(3), nullptr);
}

TEST(ResultListModel, SavedLinesStartWithTheFullKeyOfTheFinding) {
    ListFixture f;
    TNewItem stale = FindingAt("HKEY_CURRENT_USER\\Software\\Run", "Tool");
    stale.DisplayKey = "HKCU\\...\\Run"; // abbreviated for showing
    f.list.AddFinding(stale);
    f.Add("texts only", {"@", "Invalid"});
    f.list.FlushAll();
    // A finding's line uses ExactKey, not the shortened DisplayKey. A texts-only row uses its
    // caption. Parts are joined with " | ".
    EXPECT_EQ(f.list.ListLines(),
              (std::vector<std::string>{
                  "HKEY_CURRENT_USER\\Software\\Run | Tool | Refers to a missing file",
                  "texts only | @ | Invalid"}));
}

TEST(ResultListModel, SelectChangesEveryRowWithOneNotice) {
    struct Case {
        TSelectMode Mode;
        // Inverse leaves rows 2 and 3 checked and highlighted, and rows 0 and 1 cleared.
        // Highlighted checks row 2 and keeps rows 0 and 1 checked.
        std::vector<bool> Checked, Highlighted; // before: rows 0 and 1 checked, 2 highlighted
    } cases[] = {
        {TSelectMode::All, {true, true, true, true}, {true, true, true, true}},
        {TSelectMode::None, {false, false, false, false}, {false, false, false, false}},
        {TSelectMode::Inverse, {false, false, true, true}, {false, false, true, true}},
        {TSelectMode::Highlighted, {true, true, true, false}, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.AddNumbered(4);
        f.list.FlushAll();
        f.list.SetChecked(0, true);
        f.list.SetChecked(1, true);
        f.list.SetHighlighted(2, true);
        std::vector<TListChange> changes;
        f.list.OnListChange = [&](const TListChange& change) { changes.push_back(change); };
        f.list.Select(c.Mode);
        for (size_t row = 0; row < 4; ++row) {
            EXPECT_EQ(f.list.Checked(row), c.Checked[row]) << static_cast<int>(c.Mode) << row;
            EXPECT_EQ(f.list.Highlighted(row), c.Highlighted[row])
                << static_cast<int>(c.Mode) << row;
        }
        // Whatever the mode, the view gets at most one notice for the whole change.
        EXPECT_LE(changes.size(), 1u) << static_cast<int>(c.Mode);
    }
}

} // namespace
} // namespace tq

namespace tq {
namespace {

// After a Fix the rows it dealt with leave; the others keep their checks, highlights and the
// order in which they were checked.
TEST(ResultListModel, RemoveItemsTakesExactlyThoseRowsAndKeepsTheOthersStates) {
    ListFixture f;
    f.AddNumbered(5);
    f.list.FlushAll();
    // The order of checking is 3, 0, 1, 2. Row 4 stays unchecked but highlighted.
    for (size_t row : {3u, 0u, 1u, 2u})
        f.list.SetChecked(row, true);
    f.list.SetHighlighted(4, true);
    // Rows are named by the addresses of their items, taken before anything is removed, rather
    // than by index.
    f.list.RemoveItems({&f.list.Item(0), &f.list.Item(2)});
    // Removing rows 0 and 2 leaves row1, row3 and row4. Row1 and row3 keep their checks, row4
    // keeps its highlight, and the count falls to 2.
    EXPECT_EQ(f.Captions(), (std::vector<std::string>{"row1", "row3", "row4"}));
    EXPECT_TRUE(f.list.Checked(0));
    EXPECT_TRUE(f.list.Checked(1));
    EXPECT_FALSE(f.list.Checked(2));
    EXPECT_TRUE(f.list.Highlighted(2));
    EXPECT_EQ(f.list.SelectedCount(), 2);
    f.list.ResetCheckedIterator();
    std::vector<std::string> order;
    while (const TListItemEx* item = f.list.NextCheckedItem())
        order.push_back(item->Caption);
    // The walk keeps the order of checking among the rows left: row 3 was checked before row 1.
    EXPECT_EQ(order, (std::vector<std::string>{"row3", "row1"}));
}

} // namespace
} // namespace tq
