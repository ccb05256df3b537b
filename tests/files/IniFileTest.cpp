/*
 * Tests the ini text model and the file helpers built on it. TIniFile parses text and answers
 * reads; it writes keys back while keeping every other line as it was, and it refuses values that
 * would not read back the same. ReadIniString, WriteIniString and ReadIniInteger work on paths:
 * they cut sections, keys and values to 255 characters, create missing folders, handle read-only
 * files and leave no stray files. TFileTools adds reads of language files with their own markup,
 * and a cached copy of each file that is read again when the file's modification time changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/FileTools.h"
#include "files/IniFile.h"

namespace tq {
namespace {

// The result of the read is ignored, so a missing file gives an empty string.
std::string Read(const std::string& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

TEST(IniText, ReadsSectionsAndKeysIgnoringCase) {
    // The text mixes CRLF and LF line ends and holds a padded key, a comment line, a repeated key,
    // a repeated section and a key before any section.
    const TIniFile ini("\xEF\xBB\xBF"
                       "orphan=before any section\r\n"
                       "; comment=not a key\r\n"
                       "[Main]\r\n"
                       "  Language = Deutsch.lng  \r\n"
                       "Empty=\r\n"
                       "Url=http://x/?a=b\r\n"
                       "Language=second copy\r\n"
                       "[ Other ]\n"
                       "Key=other\n"
                       "[Main]\n"
                       "Late=in a repeated section\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"main", "LANGUAGE", "Deutsch.lng"}, // trimmed; the first of repeated keys
        {"Main", "Empty", ""},
        {"Main", "Url", "http://x/?a=b"}, // split at the first "="
        {"Main", "; comment", ""},
        {"Main", "Key", ""}, // belongs to the next section
        {"Other", "key", "other"},
        {"Main", "Late", ""}, // only the first of repeated sections counts
        {"", "orphan", ""},
        {"Missing", "Language", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key), c.value) << c.section << "/" << c.key;
    EXPECT_EQ(ini.ReadString("Main", "missing", "fallback"), "fallback");
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    // SectionExists looks at section names only; a key name is not a section.
    EXPECT_FALSE(ini.SectionExists("Late"));
}

TEST(IniText, WritingKeepsEveryOtherLine) {
    // Ends in binary junk with no line break, to show that unknown bytes pass through unchanged.
    const std::string original =
        "\xEF\xBB\xBF; settings\r\n[Main]\r\nA=1\r\n\r\n[Next]\nB=2\n\x01\x02 binary junk";
    TIniFile ini(original);
    EXPECT_EQ(ini.ToText(), original); // parsing alone changes nothing

    // The section and key match ignoring case, but the existing spelling "A" is kept in the
    // output.
    ASSERT_TRUE(ini.WriteString("main", "a", "one"));
    ASSERT_TRUE(ini.WriteString("Main", "New", "x"));
    ASSERT_TRUE(ini.WriteString("Fresh", "K", "v"));
    // The new key goes at the end of its section, before the blank line; the new section is added
    // after the junk, which first gets a line break and then a blank line.
    EXPECT_EQ(ini.ToText(),
              "\xEF\xBB\xBF; settings\r\n[Main]\r\nA=one\r\nNew=x\r\n\r\n[Next]\nB=2\n"
              "\x01\x02 binary junk\r\n\r\n[Fresh]\r\nK=v\r\n");
}

TEST(IniText, RefusesWhatWouldNotReadBack) {
    TIniFile ini("[Main]\r\nA=1\r\n");
    const std::string before = ini.ToText();
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each case holds a line break, a "]" in the section, an "=" in the key, an empty or blank
    // key, or a key starting with ";" or "[".
    const Case cases[] = {
        {"Main", "A", "1\r\nInjected=yes"},
        {"Main", "A\nB", "1"},
        {"Ma]in", "A", "1"},
        {"Main", "A=B", "1"},
        {"Main", "", "1"},
        {"Main", "  ", "1"},
        {"Main", ";A", "1"},
        {"Main", "[A", "1"},
        {"Ma\nin", "A", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.key;
    // A refused write leaves the text exactly as it was.
    EXPECT_EQ(ini.ToText(), before);
}

TEST(IniText, CutToCharacters) {
    EXPECT_EQ(CutToCharacters("abc", 2), "ab");
    EXPECT_EQ(CutToCharacters("abc", 5), "abc");
    // The count is in characters: the first two characters take four bytes, and both are kept
    // whole.
    EXPECT_EQ(CutToCharacters("\xC3\xA4\xC3\xB6x", 2),
              "\xC3\xA4\xC3\xB6"); // never half a character
    EXPECT_EQ(CutToCharacters("", 0), "");
}

class IniFiles : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(IniFiles, WriteThenRead) {
    const std::string path = folder / "Settings.dat";
    EXPECT_EQ(ReadIniString(path, "Main", "Language"), ""); // missing file
    ASSERT_TRUE(WriteIniString(path, "Main", "Language", "English.lng"));
    ASSERT_TRUE(WriteIniString(path, "Main", "Sorting", "2"));
    // The rewrite in other case updates the existing line and keeps the first spelling, as the
    // bytes checked below show.
    ASSERT_TRUE(WriteIniString(path, "main", "language", "Suomi.lng"));
    EXPECT_EQ(ReadIniString(path, "MAIN", "Language"), "Suomi.lng");
    EXPECT_EQ(ReadIniString(path, "Main", "Sorting"), "2");
    // A new file starts with the section header, uses CRLF, and has no leading bytes.
    EXPECT_EQ(Read(path), "[Main]\r\nLanguage=Suomi.lng\r\nSorting=2\r\n");
    // No temporary files are left next to it.
    EXPECT_EQ(FindFiles(folder.Path(), false, false), std::vector<std::string>{"Settings.dat"});
}

TEST_F(IniFiles, IntegersAreWholeNumbersOrTheDefault) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"12", 12},  {" +40 ", 40},      {"-7", -7},   {"-2147483648", -2147483647 - 1},
        {"+-5", -1}, {"++1", -1},        {"12px", -1}, {"", -1},
        {"- 3", -1}, {"2147483648", -1},
    };
    const std::string path = folder / "Settings.dat";
    for (const auto& c : cases) {
        // The same key is overwritten on every round.
        ASSERT_TRUE(WriteIniString(path, "Columns", "MainForm0", c.value));
        EXPECT_EQ(ReadIniInteger(path, "Columns", "MainForm0", -1), c.expected) << c.value;
    }
    EXPECT_EQ(ReadIniInteger(folder / "Missing.dat", "Columns", "MainForm0", -1), -1);
}

TEST_F(IniFiles, LongTextsAreCutTo255Characters) {
    const std::string path = folder / "Settings.dat";
    const std::string value(300, 'v');
    ASSERT_TRUE(WriteIniString(path, "Main", "Long", value));
    // 300 characters are written and the first 255 read back.
    EXPECT_EQ(ReadIniString(path, "Main", "Long"), std::string(255, 'v'));

    // A value longer than 255 characters written by someone else reads as its first 255.
    folder.File("Other.ini", "[S]\r\nK=" + std::string(300, 'w') + "\r\n");
    EXPECT_EQ(ReadIniString(folder / "Other.ini", "S", "K"), std::string(255, 'w'));

    // Section and key names are cut the same way on both sides.
    const std::string longKey(300, 'k');
    ASSERT_TRUE(WriteIniString(path, "Main", longKey, "x"));
    // The key was cut to 255 characters on write, so looking up its first 255 characters finds it.
    EXPECT_EQ(ReadIniString(path, "Main", longKey.substr(0, 255)), "x");
}

TEST_F(IniFiles, ALongPathIsTakenAsItIsNeverCut) {
    // The 255-character limit is for what the file holds. A path past it is the platform's
    // business: the Linux build writes it, Windows refuses what lies beyond its own limit;
    // neither ever writes a file under the path cut short.
    const std::string folderName(40, 'x');
    std::string path = folder / folderName;
    // Path segments of 40 characters are added until the path passes 300 characters.
    while (path.size() < 300)
        path += "\\" + folderName;
    path += "\\Settings.dat";
    const bool written = WriteIniString(path, "Main", "A", "1");
#ifndef _WIN32
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadIniString(path, "Main", "A"), "1");
#endif
    // Whatever the outcome of the write, the read agrees with it.
    EXPECT_EQ(ReadIniString(path, "Main", "A"), written ? "1" : "");
    // Any folder made carries the full segment name, never a shortened one.
    for (const std::string& name : ListFolderNames(folder.Path()))
        EXPECT_EQ(name, folderName);
    EXPECT_TRUE(FindFiles(folder.Path(), false, false).empty());
}

TEST_F(IniFiles, MissingFolderIsCreated) {
    const std::string path = folder / "Data\\Deeper\\Settings.dat";
    ASSERT_TRUE(WriteIniString(path, "Main", "A", "1"));
    EXPECT_EQ(ReadIniString(path, "Main", "A"), "1");
}

TEST_F(IniFiles, ReadOnlyFileIsMadeWritableAndWritten) {
    const std::string path = folder.File("Settings.dat", "[Main]\r\nA=1\r\n");
    // The file is read-only before the write; the write must still succeed.
    ASSERT_TRUE(platform::SetReadOnly(path, true));
    EXPECT_EQ(ReadIniString(path, "Main", "A"), "1");
    ASSERT_TRUE(WriteIniString(path, "Main", "A", "2"));
    EXPECT_EQ(ReadIniString(path, "Main", "A"), "2");
}

TEST_F(IniFiles, BareFileNameWritesNothing) {
    // A bare file name with no folder is refused, and no file of that name appears in the
    // temporary folder.
    EXPECT_FALSE(WriteIniString("Settings.dat", "Main", "A", "1"));
    EXPECT_FALSE(SafeFileExists(folder / "Settings.dat"));
}

TEST_F(IniFiles, FileThatIsNotIniAtAll) {
    std::string junk;
    for (int i = 0; i < 2048; ++i)
        junk += static_cast<char>((i * 37) & 0xFF);
    const std::string path = folder.File("Settings.dat", junk);
    EXPECT_EQ(ReadIniString(path, "Main", "A"), "");
    ASSERT_TRUE(WriteIniString(path, "Main", "A", "1"));
    EXPECT_EQ(ReadIniString(path, "Main", "A"), "1");
    // Everything that was there is still there, byte for byte, in front of the new lines.
    EXPECT_EQ(Read(path).substr(0, junk.size()), junk);
}

TEST_F(IniFiles, RefusedValueLeavesTheFileAlone) {
    const std::string path = folder.File("Settings.dat", "[Main]\r\nA=1\r\n");
    // The refused value leaves the file's bytes untouched.
    EXPECT_FALSE(WriteIniString(path, "Main", "A", "2\r\n[Evil]"));
    EXPECT_EQ(Read(path), "[Main]\r\nA=1\r\n");
}

TEST_F(IniFiles, LanguageStrings) {
    const std::string path =
        folder.File("English.lng", "\xEF\xBB\xBF[Main]\r\nSave=  Save list<BR>now // old "
                                   "text\r\nUrl=http://x\r\nPlain=Hi\r\n");
    TFileTools tools;
    EXPECT_EQ(tools.ReadLanguageString(path, "Main", "Save"), "Save list\r\nnow");
    EXPECT_EQ(tools.ReadLanguageString(path, "Main", "Url"), "http:");
    // ReadCachedIniString reads plain values, with section and key matched ignoring case.
    EXPECT_EQ(tools.ReadCachedIniString(path, "main", "PLAIN"), "Hi");
    EXPECT_EQ(tools.ReadCachedIniString(path, "Main", "Missing"), "");
    EXPECT_EQ(tools.ReadCachedIniString(folder / "none.lng", "Main", "Plain"), "");
}

TEST_F(IniFiles, CachedCopyFollowsTheFile) {
    const std::string a = folder.File("a.lng", "[S]\r\nK=first\r\n");
    // Two files are cached side by side, and each keeps its own contents.
    const std::string b = folder.File("b.lng", "[S]\r\nK=other file\r\n");
    TFileTools tools;
    EXPECT_EQ(tools.ReadCachedIniString(a, "S", "K"), "first");
    EXPECT_EQ(tools.ReadCachedIniString(b, "S", "K"), "other file");

    // A rewrite with a different modification time is noticed.
    const auto before = FileModificationStamp(a);
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(platform::WriteWholeFile(a, "[S]\r\nK=second\r\n"));
    const auto host = test::HostPathOf(a);
    // Moving the modification time an hour ahead makes the stamp differ even if the rewrite fell
    // within the same clock tick.
    std::filesystem::last_write_time(host, std::filesystem::last_write_time(host) +
                                               std::chrono::hours(1));
    ASSERT_NE(FileModificationStamp(a), before);
    EXPECT_EQ(tools.ReadCachedIniString(a, "S", "K"), "second");

    // Removed: empty, even though a copy was held.
    ASSERT_TRUE(platform::RemoveFile(a));
    // A removed file reads as empty; the cached copy is not used.
    EXPECT_EQ(tools.ReadCachedIniString(a, "S", "K"), "");
}

} // namespace
} // namespace tq
