#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ListText.h"
#include "support/TempFolder.h"
#include "files/FileFunctions.h"

namespace tq {
namespace {

TEST(ResultListLine, StartsWithTheFullKeyAndFollowsWithTheColumnsSubItems) {
    struct Case {
        TListRowCells row;
        int columns;
        std::string line;
    } cases[] = {
        {{"HKCU\\...\\Run", "Tool", "Missing C:\\t.exe", "HKEY_CURRENT_USER\\Software\\Run"},
         3,
         "HKEY_CURRENT_USER\\Software\\Run | Tool | Missing C:\\t.exe"},
        {{"K", "@", "Invalid", "HKEY_CLASSES_ROOT\\.xyz"},
         3,
         "HKEY_CLASSES_ROOT\\.xyz | @ | Invalid"},
        // Extra sub-items beyond the columns are not written.
        {{"K", "E", "P", "Full", "extra"}, 3, "Full | E | P"},
        // A row with fewer sub-items than columns writes what it has.
        {{"K", "E"}, 3, " | E"},
        {{"K"}, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultListLine(c.row, c.columns), c.line);
}

TEST(SaveLinesAsText, WritesUtf8WithAByteOrderMarkAndCrLf) {
    test::TempFolder folder;
    const std::string file = folder / "list.txt";
    const std::vector<std::string> lines = {"HKEY_CURRENT_USER\\Software\\Ä-Ж | @ | x", "b"};
    std::string error;
    ASSERT_TRUE(SaveLinesAsText(file, lines, error)) << error;
    EXPECT_EQ(ReadFileText(file), "\xEF\xBB\xBF"
                                  "HKEY_CURRENT_USER\\Software\\Ä-Ж | @ | x\r\nb\r\n");
    ASSERT_TRUE(SaveLinesAsText(file, {}, error));
    EXPECT_EQ(ReadFileText(file), "\xEF\xBB\xBF");
}

TEST(SaveLinesAsText, ReportsAFileItCannotWriteAndLeavesNothingBehind) {
    test::TempFolder folder;
    const std::vector<std::string> lines = {"new"};
    std::string error;
    EXPECT_FALSE(SaveLinesAsText(folder / "no such folder\\list.txt", lines, error));
    EXPECT_NE(error.find("no such folder"), std::string::npos);
    // A folder in the way of the name: refused, and no temporary file is left over.
    folder.Folder("taken.txt");
    EXPECT_FALSE(SaveLinesAsText(folder / "taken.txt", lines, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FindFiles(folder.Path(), false, false), std::vector<std::string>{});
}

} // namespace
} // namespace tq
