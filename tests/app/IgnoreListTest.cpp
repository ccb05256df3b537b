/*
 * Checks how ignore-list text becomes entries and how LoadIgnoreList merges the data folder's
 * files. AppendIgnoreListEntries trims each line, lower-cases it, and drops // comments and blank
 * lines. LoadIgnoreList reads IgnoreList.dat, then the default file, then the custom one, keeping
 * duplicates and skipping absent files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/IgnoreList.h"
#include "support/TempFolder.h"

namespace tq {
namespace {

using Lines = std::vector<std::string>;

TEST(IgnoreList, EntriesAreTrimmedLowerCasedAndFreeOfComments) {
    struct TCase {
        const char* Text;
        Lines Entries;
    } cases[] = {
        {"  HKEY_Current_User\\Software\\Nero   // burning software\r\n",
         {"hkey_current_user\\software\\nero"}},
        {"// only a comment\r\n", {}},
        {"   \t \r\n", {}},
        {"C:\\Tools\\x.exe// right after", {"c:\\tools\\x.exe"}},
        {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "d"}},
        {"\xEF\xBB\xBF"
         "First\r\n",
         {"first"}},
        {"Grüße\r\n", {"grüße"}},
    };
    for (const TCase& c : cases) {
        // A fresh list per case means only that text's entries are compared; CR, LF and CRLF each
        // end a line, and a leading UTF-8 byte order mark is not part of the first entry.
        Lines list;
        AppendIgnoreListEntries(c.Text, list);
        EXPECT_EQ(list, c.Entries) << c.Text;
    }
}

TEST(IgnoreList, MergesTheThreeFilesInOrderKeepingDuplicates) {
    test::TempFolder data;
    data.File("Custom IgnoreList.dat", "nero\r\ncustom\r\n");
    data.File("IgnoreList.dat", "First\r\n");
    data.File("Default IgnoreList.dat", "NERO // shipped\r\n");
    // The order shows the merge: first from IgnoreList.dat, nero from the default file, then nero
    // and custom from the custom file.
    EXPECT_EQ(LoadIgnoreList(data.Path()), (Lines{"first", "nero", "nero", "custom"}));
}

TEST(IgnoreList, MissingFilesAreSkipped) {
    test::TempFolder data;
    EXPECT_TRUE(LoadIgnoreList(data.Path()).empty());
    data.File("Custom IgnoreList.dat", "only\r\n");
    EXPECT_EQ(LoadIgnoreList(data.Path()), (Lines{"only"}));
}

} // namespace
} // namespace tq
