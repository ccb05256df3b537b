/*
 * Checks the backslash path helpers against tables of inputs and expected results. Each table row
 * runs in a loop, and the failing input goes into the message. One table holds several helpers
 * that share a signature, told apart by a short name.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/PathFunctions.h"

namespace tq {
namespace {

TEST(PathText, EnsureTrailing) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // An empty text gains one backslash. A text that already ends in one, even a doubled one, is
    // left unchanged.
    const Case cases[] = {{"", "\\"}, {"C:", "C:\\"}, {"C:\\", "C:\\"}, {"a\\\\", "a\\\\"}};
    for (const Case& c : cases) {
        std::string text = c.text;
        EnsureTrailing(text, '\\');
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(PathText, SingleTextOperations) {
    struct Case {
        // A function pointer lets one table cover every helper of this shape. The name only labels
        // failures.
        std::string (*function)(std::string_view);
        const char* name;
        const char* input;
        const char* expected;
    };
    // Two rows show empty results that mark nothing to do. ParentFolder of a root such as "C:\"
    // gives "", and CollapseDoubleBackslashes of a path without doubled backslashes gives ""
    // rather than the path itself.
    const Case cases[] = {
        {StripTrailingBackslash, "Strip", "C:\\a\\", "C:\\a"},
        {StripTrailingBackslash, "Strip", "C:\\a\\\\", "C:\\a\\"}, // only one goes
        {StripTrailingBackslash, "Strip", "C:\\a", "C:\\a"},
        {StripTrailingBackslash, "Strip", "", ""},
        {ParentFolder, "Parent", "C:\\a\\b", "C:\\a\\"},
        {ParentFolder, "Parent", "C:\\a\\b\\", "C:\\a\\"},
        {ParentFolder, "Parent", "C:\\", ""},
        {ParentFolder, "Parent", "C:\\a", "C:\\"},
        {ParentFolder, "Parent", "abc", ""},
        {ParentFolder, "Parent", "\\", ""},
        {ExtractFolder, "Folder", "C:\\dir\\f.txt", "C:\\dir\\"},
        {ExtractFolder, "Folder", "f.txt", ""},
        {FileNameWithoutExt, "NoExt", "C:\\dir\\setup.EXE", "setup"},
        {FileNameWithoutExt, "NoExt", "C:\\dir\\x.exe.exe", "x"},
        {FileNameWithoutExt, "NoExt", "C:\\dir\\x.EXE.exe", "x"},
        {FileNameWithoutExt, "NoExt", "C:\\dir\\readme", "readme"},
        {FileNameWithoutExt, "NoExt", "C:setup.inf", "setup"},
        {FileNameWithoutExt, "NoExt", "C:\\a.b\\file", "file"},
        {FileNameWithoutExt, "NoExt", "C:\\dir\\", ""},
        {CollapseDoubleBackslashes, "Collapse", "C:\\a\\b", ""},
        {CollapseDoubleBackslashes, "Collapse", "C:\\\\a\\\\\\b", "C:\\a\\b"},
        {CollapseDoubleBackslashes, "Collapse", "\\\\\\\\", "\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.function(c.input), c.expected) << c.name << " " << c.input;
}

} // namespace
} // namespace tq
