// The character machine that lifts drive paths out of registry text, the extension tables
// and the cut of a text to its first path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/TextFunctions.h"
#include "scan/ExtractorTables.h"
#include "scan/FilenameExtractor.h"

namespace tq {
namespace {

using Names = std::vector<std::string>;

TEST(ExtractFileNames, RealisticTexts) {
    struct Case {
        std::string text;
        Names expected;
    };
    const Case cases[] = {
        // A switch after the program: the space belongs to the find until the slash, and the
        // known extension cuts it back.
        {"C:\\Program Files\\App\\app.exe /s", {"C:\\Program Files\\App\\app.exe"}},
        // Two paths joined by a semicolon: the first runs up to the next drive letter.
        {"C:\\a\\one.dll;D:\\b\\two.ocx", {"C:\\a\\one.dll", "D:\\b\\two.ocx"}},
        {"\"C:\\Program Files\\Foo\\foo.exe\" \"%1\"", {"C:\\Program Files\\Foo\\foo.exe"}},
        {"rundll32.exe C:\\WINDOWS\\system32\\shell32.dll,Control_RunDLL",
         {"C:\\WINDOWS\\system32\\shell32.dll"}},
        // A known extension in capitals, and the three-character form of a longer one.
        {"x C:\\dir\\file.HTML more", {"C:\\dir\\file.HTML", "C:\\dir\\file.HTM"}},
        // Letters then digits: the extension ends where the digits start.
        {"C:\\logs\\app.log12345 x", {"C:\\logs\\app.log"}},
        // Two digits in a row are kept together.
        {"C:\\d\\f.ab12", {"C:\\d\\f.ab12", "C:\\d\\f.ab1"}},
        // A mixed-case extension is no common one; the letter case decides its end.
        {"C:\\App.Exe", {"C:\\App.E"}},
        // A double extension also gives the name up to its first extension.
        {"C:\\x\\archive.tar.gz", {"C:\\x\\archive.tar.gz", "C:\\x\\archive.tar"}},
        // A "~" after the dot marks a backup name; duplicates stay.
        {"C:\\d\\f.~tmp", {"C:\\d\\f.~tmp", "C:\\d\\f.~tmp"}},
        // UTF-8 names pass through whole.
        {"C:\\Donn\xC3\xA9"
         "es\\r\xC3\xA9sum\xC3\xA9.doc",
         {"C:\\Donn\xC3\xA9"
          "es\\r\xC3\xA9sum\xC3\xA9.doc"}},
        // A one-character extension counts only when text or an invalid character follows.
        {"C:\\a.b", {}},
        {"C:\\a.b c", {"C:\\a.b"}},
        {"C:\\a.b|c", {"C:\\a.b"}},
        // An extension that starts with a sign is dropped.
        {"C:\\d\\f.-x", {}},
        // No drive letter, no extension, no path.
        {"1:\\x\\y.exe", {}},
        {"C:\\Windows\\System32", {}},
        {"\\\\server\\share\\file.exe", {}},
        {"http://www.example.com/index.html", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractFileNames(c.text), c.expected) << c.text;
}

TEST(ExtractorTables, KnownExtensions) {
    const auto table = KnownExtensions();
    EXPECT_EQ(table.size(), 598u);
    // Every entry counts, in any ASCII letter case and with or without its dot.
    for (std::string_view entry : table) {
        EXPECT_TRUE(IsKnownExtension(entry)) << entry;
        EXPECT_TRUE(IsKnownExtension(AsciiUpperCase(entry))) << entry;
        EXPECT_TRUE(IsKnownExtension("." + std::string(entry))) << entry;
    }
    for (const char* yes : {"html", "CAB", ".Vbs", "x updater - eng", "dll%252f", "wab~"})
        EXPECT_TRUE(IsKnownExtension(yes)) << yes;
    for (const char* no : {"", ".", "..exe", "exe ", "htmlx", "tar", "\xC3\xA9"})
        EXPECT_FALSE(IsKnownExtension(no)) << no;
}

TEST(ExtractorTables, KnownExtensionAt) {
    struct Case {
        std::string text;
        int letterCase;
        size_t dot;
        int expected;
    };
    const Case cases[] = {
        {"a.html", 2, 1, 1}, // "html" is searched before "htm"
        {"a.htm", 2, 1, 27},
        {"a.HTM", 1, 1, 27},
        {"a.Htm", 1, 1, -1}, // compared in one letter
                             // case only
        {"a.exe_1033", 2, 1, 6},
        {"a.jpeg", 2, 1, 3},
        {"a.exe", 0, 1, -1},
        {"a.", 2, 1, -1},
        {"a.", 2, 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KnownExtensionAt(c.text, c.letterCase, c.dot), c.expected) << c.text;
}

TEST(ExtractorTables, SeparatorsMatchWholeUtf8Characters) {
    // "è" is C3 A8; its second byte is the diaeresis of the single-byte code page, which
    // must not count as a separator.
    EXPECT_EQ(ExtensionSeparators.FindFirst("\xC3\xA8t\xC3\xA9"), std::string_view::npos);
    EXPECT_EQ(ExtensionSeparators.FindFirst("ab\xC2\xA8"
                                            "c"),
              2u);                                                  // the diaeresis itself
    EXPECT_EQ(ExtensionSeparators.MatchAt("a\xE2\x82\xAC", 1), 3u); // the euro sign
    EXPECT_EQ(ExtensionSeparators.FindFirst("exe.bak"), 3u);
    EXPECT_EQ(BadExtensionChars.FindFirst("exe.bak"), std::string_view::npos);
    EXPECT_EQ(BadExtensionChars.Characters().size(), 39u);
}

TEST(CutToFirstPath, CutsAtTheFirstNonPathCharacter) {
    struct Case {
        std::string text;
        bool cutDoubleBackslash;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\a\\b.exe /s", false, "C:\\a\\b.exe "},
        {"C:\\x?y*z", false, "C:\\x"},
        {"\"C:\\a.exe\"", false, ""},
        {"C:\\a.exe|C:\\b.exe", false, "C:\\a.exe"},
        // A second drive path: cut before its colon, so its letter stays.
        {"C:\\a.exe C:\\b.exe", false, "C:\\a.exe C"},
        {"C:\\a:b", false, "C:\\a"},
        {"C:\\a\\\\b\\c", false, "C:\\a\\\\b\\c"},
        {"C:\\a\\\\b\\c", true, "C:\\a"},
        {"C:", false, "C:"},
        {"", true, ""},
        // A colon before the third character is no second drive path.
        {":x:y", false, ":x"},
        {"C:\\a\\\\b|c", true, "C:\\a"},
        {"C:\\a|b\\\\c", true, "C:\\a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutToFirstPath(c.text, c.cutDoubleBackslash), c.expected) << c.text;
}

TEST(PathParts, FolderNameAndExtension) {
    EXPECT_EQ(FolderPart("C:\\dir\\file.tar.gz"), "C:\\dir\\");
    EXPECT_EQ(FileNamePart("C:\\dir\\file.tar.gz"), "file.tar.gz");
    EXPECT_EQ(ExtensionOf("C:\\dir\\file.tar.gz"), ".gz");
    EXPECT_EQ(FolderPart("C:file"), "C:");
    EXPECT_EQ(ExtensionOf("C:\\dir.d\\file"), "");
    EXPECT_EQ(ExtensionOf("name."), ".");
    EXPECT_EQ(FileNamePart("plain"), "plain");
}

} // namespace
} // namespace tq
