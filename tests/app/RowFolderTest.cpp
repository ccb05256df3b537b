// One registry item, one row: findings of several sections, and values below a whole-key
// row, in either order of arrival.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RowFolder.h"

namespace tq {
namespace {

TNewItem Value(const std::string& key, const std::string& entry, int code, int section,
               const std::string& evidence) {
    TNewItem item;
    item.Key = item.DisplayKey = item.ExactKey = key;
    item.Entry = entry.empty() ? "@" : entry;
    item.ExactEntry = entry;
    item.ProblemCode = code;
    item.Problem = "problem " + std::to_string(code);
    item.Section = section;
    item.Evidence = evidence;
    return item;
}

TNewItem Whole(const std::string& key, int code, int section, const std::string& evidence) {
    TNewItem item = Value(key, "", code, section, evidence);
    item.Entry = "(whole key)";
    item.WholeKey = true;
    return item;
}

std::vector<std::string> Listed(const TRowFolder& folder) {
    std::vector<std::string> rows;
    for (const TNewItem* row : folder.Rows())
        rows.push_back(row->ExactKey + " | " + (row->WholeKey ? "*" : row->ExactEntry) + " | " +
                       row->Problem);
    return rows;
}

const std::string kApp = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                         "App Paths\\gone.exe";

// Two sections on one value: one row with the more specific problem, both findings in its
// evidence; the same finding again changes nothing; names compare ignoring case.
TEST(RowFolder, SectionsReportingOneValueGiveOneRow) {
    TRowFolder folder;
    const TFoldStep first =
        folder.Add(Value("HKEY_CURRENT_USER\\Software\\V", "Path", pcMissingFile, 4, "a: missing"));
    EXPECT_EQ(first.Kind, TFoldStep::TKind::Added);
    EXPECT_EQ(first.Row->RowId, 1u);
    const TFoldStep second =
        folder.Add(Value("HKEY_CURRENT_USER\\software\\v", "PATH", pcFileType, 9, "file type"));
    EXPECT_EQ(second.Kind, TFoldStep::TKind::Merged);
    EXPECT_EQ(second.Row->RowId, 1u);
    EXPECT_EQ(second.Row->Problem, "problem 104");
    EXPECT_EQ(second.Row->Evidence, "a: missing\nproblem 104: file type");
    EXPECT_EQ(
        folder.Add(Value("HKEY_CURRENT_USER\\Software\\V", "Path", pcMissingFile, 2, "a: missing"))
            .Kind,
        TFoldStep::TKind::Unchanged);
    EXPECT_EQ(folder.RowCount(), 1u);
    // A less specific finding does not take the row's problem.
    folder.Add(Value("HKEY_CURRENT_USER\\Software\\V", "Path", pcMissingFile, 1, "b: missing"));
    EXPECT_EQ(Listed(folder),
              (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\V | Path | problem 104"}));
}

// Values (and keys) below a whole-key row are part of it, whichever came first.
TEST(RowFolder, AWholeKeyRowTakesInWhatLiesBelowIt) {
    struct TCase {
        const char* Name;
        bool KeyFirst;
    } cases[] = {{"key first", true}, {"values first", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRowFolder folder;
        const std::vector<TNewItem> below = {
            Value(kApp, "", pcMissingFile, 2, "C:\\gone.exe: no such file"),
            Value(kApp, "Path", pcMissingFile, 4, "C:\\Gone: no such folder"),
            Whole(kApp + "\\Sub", pcSoftwareKey, 16, "empty"),
        };
        const TNewItem key = Whole(kApp, pcAppPath, 6, "App Paths entry");
        std::vector<std::uint64_t> absorbed;
        if (c.KeyFirst) folder.Add(key);
        for (const TNewItem& item : below) {
            const TFoldStep step = folder.Add(item);
            EXPECT_EQ(step.Kind, c.KeyFirst ? TFoldStep::TKind::Merged : TFoldStep::TKind::Added);
        }
        if (!c.KeyFirst) {
            const TFoldStep step = folder.Add(key);
            EXPECT_EQ(step.Kind, TFoldStep::TKind::Added);
            absorbed = step.Absorbed;
            EXPECT_EQ(absorbed, (std::vector<std::uint64_t>{1, 2, 3}));
        }
        ASSERT_EQ(folder.RowCount(), 1u);
        const TNewItem& row = *folder.Rows().front();
        EXPECT_TRUE(row.WholeKey);
        EXPECT_EQ(row.Problem, "problem 103");
        for (const char* words : {"App Paths entry", "value @: problem 102 (C:\\gone.exe",
                                  "value Path: problem 102", "empty"})
            EXPECT_NE(row.Evidence.find(words), std::string::npos) << words << "\n" << row.Evidence;
        // Found again: still part of the key's row.
        EXPECT_NE(folder.Add(below[0]).Kind, TFoldStep::TKind::Added);
        EXPECT_EQ(folder.RowCount(), 1u);
    }
}

// A whole key above a whole-key row takes it in; a neighbour with a longer name is no child.
TEST(RowFolder, OnlyKeysBelowAreTakenIn) {
    TRowFolder folder;
    folder.Add(Whole("HKEY_CURRENT_USER\\Software\\Acme\\Old", pcSoftwareKey, 16, "empty"));
    folder.Add(Value("HKEY_CURRENT_USER\\Software\\AcmeTools", "x", pcMissingFile, 4, "gone"));
    const TFoldStep step =
        folder.Add(Whole("HKEY_CURRENT_USER\\Software\\Acme", pcSoftwareKey, 16, "vendor"));
    EXPECT_EQ(step.Absorbed, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(
        folder.Add(Value("HKEY_CURRENT_USER\\Software\\Acme\\Old", "y", pcMissingFile, 4, "gone"))
            .Kind,
        TFoldStep::TKind::Merged);
    EXPECT_EQ(Listed(folder),
              (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\AcmeTools | x | problem 102",
                                        "HKEY_CURRENT_USER\\Software\\Acme | * | problem 111"}));
}

// A key with thousands of stale values keeps a short evidence: the rest is counted.
TEST(RowFolder, EvidenceStaysShort) {
    TRowFolder folder;
    folder.Add(Whole("HKEY_CURRENT_USER\\Software\\Big", pcSoftwareKey, 16, "vendor"));
    for (int i = 0; i < 100; ++i)
        folder.Add(Value("HKEY_CURRENT_USER\\Software\\Big", "v" + std::to_string(i), pcMissingFile,
                         4, "gone " + std::to_string(i)));
    const std::string& evidence = folder.Rows().front()->Evidence;
    EXPECT_EQ(std::count(evidence.begin(), evidence.end(), '\n'),
              static_cast<long>(TRowFolder::kEvidenceLines));
    EXPECT_NE(evidence.find("and 89 more findings"), std::string::npos) << evidence;
}

} // namespace
} // namespace tq
