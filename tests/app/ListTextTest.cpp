/*
 * Checks SaveLinesAsText and SuggestedListFileName. Saving writes a UTF-8 byte order mark and then
 * each line ending in CRLF; when the file cannot be written it reports an error naming the path
 * and leaves nothing behind. The suggested name is the title with the characters file names cannot
 * hold taken out, followed by the date.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ListText.h"
#include "support/TempFolder.h"
#include "files/FileFunctions.h"

namespace tq {
namespace {

TEST(SaveLinesAsText, WritesUtf8WithAByteOrderMarkAndCrLf) {
    test::TempFolder folder;
    const std::string file = folder / "list.txt";
    const std::vector<std::string> lines = {"HKEY_CURRENT_USER\\Software\\Ä-Ж | @ | x", "b"};
    std::string error;
    ASSERT_TRUE(SaveLinesAsText(file, lines, error)) << error;
    EXPECT_EQ(ReadFileText(file), "\xEF\xBB\xBF"
                                  "HKEY_CURRENT_USER\\Software\\Ä-Ж | @ | x\r\nb\r\n");
    // An empty list still writes a file holding only the byte order mark.
    ASSERT_TRUE(SaveLinesAsText(file, {}, error));
    EXPECT_EQ(ReadFileText(file), "\xEF\xBB\xBF");
}

TEST(SaveLinesAsText, ReportsAFileItCannotWriteAndLeavesNothingBehind) {
    test::TempFolder folder;
    const std::vector<std::string> lines = {"new"};
    std::string error;
    EXPECT_FALSE(SaveLinesAsText(folder / "no such folder\\list.txt", lines, error));
    // The error text names the missing folder from the path.
    EXPECT_NE(error.find("no such folder"), std::string::npos);
    // A folder in the way of the name: refused, and no temporary file is left over.
    folder.Folder("taken.txt");
    EXPECT_FALSE(SaveLinesAsText(folder / "taken.txt", lines, error));
    EXPECT_FALSE(error.empty());
    // Only files are listed, so the blocking folder is not counted, and no temporary file may
    // remain.
    EXPECT_EQ(FindFiles(folder.Path(), false, false), std::vector<std::string>{});
}

TEST(SuggestedListFileName, IsTheTitleAndTheDateWithoutCharactersNamesCannotHold) {
    struct Case {
        const char* Title;
        std::string Name;
    } cases[] = {
        {"Tavenquist results", "Tavenquist results 2026-12-05.txt"},
        {"Tavenquist - Sicherungen", "Tavenquist - Sicherungen 2026-12-05.txt"},
        {"Tulokset: \"A/B\" <x>?*|", "Tulokset A B x 2026-12-05.txt"},
        {"", "2026-12-05.txt"},
    };
    // An empty title gives only the date, with no leading space.
    for (const Case& c : cases)
        EXPECT_EQ(SuggestedListFileName(c.Title, 2026, 12, 5), c.Name) << c.Title;
}

} // namespace
} // namespace tq
