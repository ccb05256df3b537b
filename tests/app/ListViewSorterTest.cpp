// Column sorting: the style of a cell, the vote over a column, the order each style gives,
// the date reader, toggling, and that the one-pass sort agrees with the pairwise
// comparison (locale sort keys against the locale's comparison).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ListViewSorter.h"
#include "app/ResultListModel.h"
#include "app/SortCells.h"
#include "platform/System.h"

namespace tq {
namespace {

// A shown list whose column `column` holds the cells; the caption is "r<n>" otherwise.
void Fill(TResultListModel& list, int column, const std::vector<std::string>& cells) {
    // Three columns, the caption and two sub-items; only the chosen column varies, and the other
    // one gets fixed texts.
    list.SetColumnCount(3);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (column == 0)
            list.AddItem(cells[i], {"x", "y"});
        else
            list.AddItem("r" + std::to_string(i), {cells[i], "y"});
    }
    // FlushAll makes every added row visible, so ItemCount and CellText see them all before any
    // sort.
    list.FlushAll();
}

// Index 0 is the caption, so CellText uses the same column numbering as SortList.
std::vector<std::string> Column(const TResultListModel& list, int column) {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.ItemCount(); ++i)
        out.push_back(list.CellText(i, column));
    return out;
}

TEST(ListViewSorter, CellStyles) {
    struct Case {
        const char* cell;
        TSortStyle style;
    };
    const Case cases[] = {
        {"High", TSortStyle::Priority},
        {"lowest", TSortStyle::Priority},
        {"01.02.2006, 10:00", TSortStyle::Date},
        {"hello world", TSortStyle::Text},
        {"42", TSortStyle::Integer},
        {"-7", TSortStyle::Integer},
        {"+3", TSortStyle::Integer},
        {"2147483648", TSortStyle::TextWithNumber},
        {"900 B", TSortStyle::Size},
        {"1 KB", TSortStyle::Size},
        {"12KB", TSortStyle::Size},
        {"1.5 MB", TSortStyle::Size},
        {"1 kb", TSortStyle::TextWithNumber},
        {"a very long 1 KB", TSortStyle::TextWithNumber},
        {"item 9", TSortStyle::TextWithNumber},
        {"a1b2", TSortStyle::Text},
        {"version 1.2", TSortStyle::Text},
        {"01.02.2006", TSortStyle::Text},
    };
    // The sorter's default date format decides the Date cases: a day followed by ", 10:00" is a
    // date, while the bare day is plain text.
    TListViewSorter sorter;
    for (const Case& c : cases)
        EXPECT_EQ(sorter.DetectStyle(c.cell), c.style) << c.cell;
}

TEST(ListViewSorter, ColumnVote) {
    struct Case {
        const char* what;
        int text, integer, withNumber, priority, na, empty;
        TSortStyle style;
    };
    // The cases bound the vote: 95 of 100 and 10 of 11 integers win, 80 of 100 do not, and 60 of
    // 70 numbered texts win while 60 of 90 fall back to Text; priorities win with 3 of 5.
    const Case cases[] = {
        {"90 texts and 10 numbers", 90, 10, 0, 0, 0, 0, TSortStyle::Text},
        {"95 numbers and 5 texts", 5, 95, 0, 0, 0, 0, TSortStyle::Integer},
        {"80 numbers and 20 texts", 20, 80, 0, 0, 0, 0, TSortStyle::Text},
        {"numbers with a tenth of texts", 1, 10, 0, 0, 0, 0, TSortStyle::Integer},
        {"texts with numbers beside a few others", 5, 5, 60, 0, 0, 0, TSortStyle::TextWithNumber},
        {"texts with numbers beside many numbers", 0, 30, 60, 0, 0, 0, TSortStyle::Text},
        {"priorities lead", 2, 0, 0, 3, 0, 0, TSortStyle::Priority},
        {"a tie goes to the lower style", 5, 5, 0, 0, 0, 0, TSortStyle::Text},
        {"N/A and empty cells do not vote", 0, 5, 0, 0, 50, 50, TSortStyle::Integer},
        {"nothing to count", 0, 0, 0, 0, 3, 3, TSortStyle::Text},
    };
    for (const Case& c : cases) {
        std::vector<std::string> cells;
        for (int i = 0; i < c.text; ++i)
            cells.push_back("text");
        for (int i = 0; i < c.integer; ++i)
            cells.push_back(std::to_string(i * 7));
        for (int i = 0; i < c.withNumber; ++i)
            cells.push_back("item " + std::to_string(i));
        for (int i = 0; i < c.priority; ++i)
            cells.push_back("Medium");
        // N/A in either case, padded or not, and blank cells are left out before counting.
        for (int i = 0; i < c.na; ++i)
            cells.push_back(i % 2 ? "N/A" : " n/a ");
        for (int i = 0; i < c.empty; ++i)
            cells.push_back("  ");
        TResultListModel list;
        // Lets each of the many identical cells become its own row so every one of them votes.
        list.AllowDuplicateLines = true;
        Fill(list, 1, cells);
        EXPECT_EQ(TListViewSorter().DetectColumnStyle(list, 1), c.style) << c.what;
    }
    // Rows without a text for the column are left out of the vote.
    TResultListModel list;
    list.AddItem("a", {});
    list.AddItem("b", {"12"});
    list.FlushAll();
    // Row a has no sub-item, so 12 is the only vote and the column is Integer.
    EXPECT_EQ(TListViewSorter().DetectColumnStyle(list, 1), TSortStyle::Integer);
}

TEST(ListViewSorter, EachStyleOrdersItsCells) {
    struct Case {
        const char* what;
        int column;
        std::vector<std::string> cells;
        std::vector<std::string> ascending;
        // Only the backup-list case sets a format; the other cases need none.
        const char* dateFormat = "";
    };
    const Case cases[] = {
        {"numbered texts", 1, {"item 10", "item 9", "item 1"}, {"item 1", "item 9", "item 10"}},
        {"priorities", 1, {"High", "Low", "Lowest", "Medium"}, {"Lowest", "Low", "Medium", "High"}},
        {"sizes", 1, {"1 GB", "900 B", "2 MB", "1 KB"}, {"900 B", "1 KB", "2 MB", "1 GB"}},
        {"dates of the backup list",
         1,
         {"01.02.2006 10:00:00", "31.01.2006 23:59:59", "15.06.2005 08:00:00"},
         {"15.06.2005 08:00:00", "31.01.2006 23:59:59", "01.02.2006 10:00:00"},
         "DD.MM.YYYY HH:NN:SS"},
        {"bracketed text first", 1, {"alpha", "#tag", "[zeta]"}, {"[zeta]", "#tag", "alpha"}},
        {"text ignores case", 0, {"beta", "Alpha", "gamma"}, {"Alpha", "beta", "gamma"}},
        {"whole numbers, negative ones too",
         1,
         {"10", "-5", "2", "-10", "0"},
         {"-10", "-5", "0", "2", "10"}},
        {"captions", 0, {"HKCU\\B", "HKCU\\A", "HKCR\\C"}, {"HKCR\\C", "HKCU\\A", "HKCU\\B"}},
    };
    for (const Case& c : cases) {
        for (int direction : {1, -1}) {
            TResultListModel list;
            Fill(list, c.column, c.cells);
            TListViewSorter sorter;
            sorter.SetDateFormat(c.dateFormat);
            sorter.SetDirection(direction);
            // false means no toggling, so the direction set just before applies.
            sorter.SortList(list, c.column, false);
            std::vector<std::string> expected = c.ascending;
            // Descending must be the exact reverse, which holds because no two cells in these
            // lists tie.
            if (direction < 0) expected.assign(c.ascending.rbegin(), c.ascending.rend());
            EXPECT_EQ(Column(list, c.column), expected) << c.what << ", direction " << direction;
        }
    }
}

TEST(ListViewSorter, TiesAreBrokenByTheRestOfTheRow) {
    TResultListModel list;
    list.SetColumnCount(3);
    list.AddItem("same", {"b", "z"});
    list.AddItem("same", {"a", "z"});
    list.AddItem("other", {"a", "y"});
    list.FlushAll();
    TListViewSorter sorter;
    sorter.SortList(list, 0, false);
    // The two "same" captions tie, so the sub-item decides: a comes before b.
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"other", "same", "same"}));
    sorter.SortList(list, 1, false); // sub-item first, then the caption
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"other", "same", "same"}));
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"a", "a", "b"}));
}

TEST(ListViewSorter, SecondClickReversesAndOtherColumnsStartAscending) {
    TResultListModel list, other;
    Fill(list, 0, {"b", "a", "c"});
    Fill(other, 0, {"b", "a", "c"});
    TListViewSorter sorter;
    struct Step {
        TResultListModel* list;
        int column;
        bool toggle;
        int32_t setDirection; // 0: none
        int32_t direction;
    };
    // Toggling the same column of the same list flips the direction, a new column starts
    // ascending, and the other list keeps its own toggle history; without toggling, a set
    // direction of -1 is used as given.
    const Step steps[] = {
        {&list, 1, true, 0, 1},    {&list, 1, true, 0, -1}, {&list, 1, true, 0, 1},
        {&list, 2, true, 0, 1},    {&other, 2, true, 0, 1}, {&other, 2, true, 0, -1},
        {&list, 0, false, -1, -1}, {&list, 0, false, 0, 1}, // after EndSort: ascending
        {&list, 0, false, 7, 1},                            // not a direction: ascending
    };
    int step = 0;
    for (const Step& s : steps) {
        if (s.setDirection != 0) sorter.SetDirection(s.setDirection);
        sorter.SortList(*s.list, s.column, s.toggle);
        EXPECT_EQ(sorter.GetDirection(), s.direction) << "step " << step++;
    }
    // A list that gained a column is a new list for toggling.
    sorter.SortList(list, 1, true);
    list.SetColumnCount(4);
    sorter.SortList(list, 1, true);
    EXPECT_EQ(sorter.GetDirection(), 1);
}

TEST(ListViewSorter, QueuedRowsAreShownAndSortedToo) {
    TResultListModel list;
    list.AddItem("b", {});
    list.AddItem("c", {});
    // a is added only after HeartBeat, yet SortList must still place it first and leave the queue
    // empty.
    list.HeartBeat();
    list.AddItem("a", {});
    TListViewSorter sorter;
    sorter.SortList(list, 0, true);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.QueueCount(), 0u);
}

// Every style's one-pass sort must give an order the pairwise comparison agrees with,
// in both directions, over texts where the locale matters.
TEST(ListViewSorter, OnePassSortAgreesWithCompareItems) {
    // Each inner vector is one column over the same 15 rows: column 0 is the caption and the other
    // five are sub-items. Duplicates, mixed case, non-ASCII letters, N/A and an impossible day
    // such as 31.02 test ties and unreadable values.
    const std::vector<std::vector<std::string>> columns = {
        {"Zebra", "\xC3\x84pfel", "apfel", "[x]",
         "\xC3\xA9"
         "clair",
         "eclair", "b-c", "bc", "B c", "zebra", "Apfel", "_under", "  spaced ", "N/A"},
        {"5", "-3", "12", "0", "7", "-3", "x", "100", "42", "8", "9", "2", "11", "13", "1"},
        {"item 10", "Item 9", "item 1", "file2", "item 10", "x 4", "item 3", "a 6", "item 20",
         "item 2", "item 02", "item", "item 100", "item 5", "item 7"},
        {"High", "low", "Lowest", "Medium", "Low", "high", "unknown", "Medium", "Lowest", "High",
         "Low", "Medium", "High", "Low", "Lowest"},
        {"1 GB", "900 B", "2 MB", "1 KB", "1KB", "12 KB", "0 B", "3 MB", "1 GB", "5 KB", "100 B",
         "2 GB", "7 MB", "8 KB", "1 B"},
        {"01.02.2006, 10:00", "31.01.2006, 23:59", "15.06.2005, 08:00", "N/A", "01.01.2000, 00:00",
         "29.02.2004, 12:00", "31.02.2006, 10:00", "01.02.2006, 09:59", "01.02.2006, 10:00",
         "10.10.2010, 10:10", "11.11.2011, 11:11", "12.12.2012, 12:12", "01.01.1999, 01:01",
         "02.02.2002, 02:02", "03.03.2003, 03:03"},
    };
    const TSortStyle styles[] = {TSortStyle::Text,           TSortStyle::Integer,
                                 TSortStyle::TextWithNumber, TSortStyle::Priority,
                                 TSortStyle::Size,           TSortStyle::Date};
    // CompareItems takes column - 1, so -1 stands for the caption and 0 onward for the sub-items.
    for (int column = 0; column < 6; ++column) {
        for (bool again : {false, true}) {
            TResultListModel list;
            list.SetColumnCount(6);
            for (size_t row = 0; row < columns[0].size(); ++row) {
                std::vector<std::string> texts;
                for (int c = 1; c < 6; ++c)
                    texts.push_back(columns[c][row]);
                list.AddItem(columns[0][row], texts);
            }
            list.FlushAll();
            TListViewSorter sorter;
            sorter.SortList(list, column, false);
            // A second toggling SortList on the same column turns the order descending;
            // CompareItems follows the current direction, so <= 0 must hold between neighbours
            // either way.
            if (again) sorter.SortList(list, column, true); // descending
            EXPECT_EQ(sorter.Style(), styles[column]) << "column " << column;
            for (size_t i = 1; i < list.ItemCount(); ++i)
                EXPECT_LE(sorter.CompareItems(&list.Item(i - 1), &list.Item(i), column - 1), 0)
                    << "column " << column << (again ? " descending" : "") << ": "
                    << list.Item(i - 1).Caption << " before " << list.Item(i).Caption;
        }
    }
    TListViewSorter sorter;
    TListItemEx item{"a", {}};
    // A null item compares equal rather than placing either one first.
    EXPECT_EQ(sorter.CompareItems(nullptr, &item, -1), 0);
}

TEST(ListViewSorter, DateReader) {
    struct Case {
        const char* format;
        const char* text;
        int y, mo, d, h, mi, s; // y = 0: no date (0)
    };
    // Two-digit years split: 05 becomes 2005, while 30 and 99 become 1930 and 1999. After HH, MM
    // is read as minutes, single-digit day and month are accepted, and impossible days, 24:00, N/A
    // in any case, empty text, an empty format and an overlong year all give 0.
    const Case cases[] = {
        {"DD.MM.YYYY HH:NN:SS", "01.02.2006 10:20:30", 2006, 2, 1, 10, 20, 30},
        {"DD.MM.YYYY, HH:NN", "01.02.2006, 10:20", 2006, 2, 1, 10, 20, 0},
        {"DD.MM.YYYY HH:MM:SS", "01.02.2006 10:20:30", 2006, 2, 1, 10, 20, 30},
        {"MM/DD/YY", "12/31/99", 1999, 12, 31, 0, 0, 0},
        {"MM/DD/YY", "01/02/05", 2005, 1, 2, 0, 0, 0},
        {"MM/DD/YY", "01/02/30", 1930, 1, 2, 0, 0, 0},
        {"YYYY-MM-DD", "2006-02-01", 2006, 2, 1, 0, 0, 0},
        {"DD.MM.YYYY", "1.2.2006", 2006, 2, 1, 0, 0, 0},
        {"DD.MM.YYYY", "29.02.2004", 2004, 2, 29, 0, 0, 0},
        {"DD.MM.YYYY", "31.02.2006", 0, 0, 0, 0, 0, 0},
        {"DD.MM.YYYY", "29.02.2005", 0, 0, 0, 0, 0, 0},
        {"DD.MM.YYYY HH:NN", "01.02.2006 24:00", 0, 0, 0, 0, 0, 0},
        {"DD.MM.YYYY", "N/A", 0, 0, 0, 0, 0, 0},
        {"DD.MM.YYYY", "n/a", 0, 0, 0, 0, 0, 0},
        {"DD.MM.YYYY", "", 0, 0, 0, 0, 0, 0},
        {"", "01.02.2006", 0, 0, 0, 0, 0, 0},
        {"DD.MM.YYYY", "01.02.99999999999", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const double expected =
            c.y == 0 ? 0 : platform::EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        // The third argument is the not-available text; a cell equal to it in any letter case
        // reads as 0.
        EXPECT_NEAR(ReadDateWithFormat(c.text, c.format, "N/A"), expected, 1e-9)
            << c.format << " / " << c.text;
    }
}

TEST(ListViewSorter, SizesInKilobytes) {
    struct Case {
        const char* cell;
        double kilobytes;
    };
    // Units scale by 1024 from KB: 900 B is 900 / 1024, and 1.5 MB is 1.5 × 1024 = 1536. Here "2
    // mb" counts despite its lower case, unlike in style detection, and text without a number
    // gives 0.
    const Case cases[] = {
        {"900 B", 900.0 / 1024}, {"1 KB", 1},      {"1KB", 1},  {"2 mb", 2048},
        {"1 GB", 1048576},       {"1.5 MB", 1536}, {"size", 0}, {"", 0},
    };
    const TSortTexts texts;
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SizeInKilobytes(c.cell, texts), c.kilobytes) << c.cell;
}

} // namespace
} // namespace tq
