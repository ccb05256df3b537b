#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {
namespace {

TEST(TextSearch, TextPos) {
    struct Case {
        const char* sub;
        const char* text;
        int start;
        bool caseSensitive;
        int expected;
    };
    const Case cases[] = {
        {"B", "abc", 1, false, 2},
        {"B", "abc", 1, true, 0},
        {"c", "abcabc", 4, true, 6},
        {"c", "abcabc", 0, true, 3}, // a start below 1 counts as 1
        {"c", "abcabc", -5, true, 3},
        {"c", "abcabc", 7, true, 0}, // past the end
        {"", "abc", 1, true, 0},
        {"a", "", 1, true, 0},
        {"abcd", "abc", 1, true, 0},
        {"SYSTEM32", "c:\\windows\\system32\\x.dll", 1, false, 12},
        // Every letter folds as Windows folds names, by whole characters.
        {"\xC3\x84", "x\xC3\xA4y", 1, false, 2}, // Ä in xäy
        {"\xC3\x84", "x\xC3\xA4y", 1, true, 0},
        {"M\xC3\x9CLLER", "C:\\Users\\M\xC3\xBCller\\x", 1, false, 10},        // MÜLLER
        {"\xD0\xB6\xD1\x83\xD0\xBA", "\xD0\x96\xD0\xA3\xD0\x9A", 1, false, 1}, // жук, ЖУК
        {"\xC3\xA4", "\xC3\xA4\xC3\xA4", 2, false, 3}, // a start inside a character
        {"\xC3\x84", "xAy", 1, false, 0},              // Ä is no A
        {"I", "\xC4\xB1", 1, false, 0},                // dotless i is no I
        {"SS", "\xC3\x9F", 1, false, 0},               // ß has no one-letter capital
        {"\xC3\xA4", "x\xC3y", 1, false, 0},           // a broken sequence is no letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextPos(c.sub, c.text, c.start, c.caseSensitive), c.expected)
            << c.sub << " in " << c.text << " from " << c.start;
}

TEST(TextSearch, CharPosAndLastTextPos) {
    EXPECT_EQ(CharPos('\\', "C:\\x"), 3);
    EXPECT_EQ(CharPos('q', "C:\\x"), 0);
    EXPECT_EQ(CharPos('a', ""), 0);

    EXPECT_EQ(LastTextPos("aa", "aaaa"), 3); // overlapping hits count
    EXPECT_EQ(LastTextPos("EXE", "a.exe.Exe"), 7);
    EXPECT_EQ(LastTextPos("x", "abc"), 0);
    EXPECT_EQ(LastTextPos("", "abc"), 0);
}

TEST(TextSearch, TextEquals) {
    EXPECT_TRUE(TextEquals("", ""));
    EXPECT_FALSE(TextEquals("", "a"));
    EXPECT_TRUE(TextEquals("hkcu", "HKCU"));
    EXPECT_FALSE(TextEquals("hkcu", "HKCU2"));
    EXPECT_FALSE(TextEquals("[", "{")); // not letters: no folding between them
    // Letters outside ASCII fold too, even where their two cases differ in length.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } letters[] = {
        {"\xC3\xA4", "\xC3\x84", true},                                 // ä Ä
        {"M\xC3\xBCller", "M\xC3\x9CLLER", true},                       // Müller MÜLLER
        {"\xD0\xB6\xD1\x83\xD0\xBA", "\xD0\x96\xD0\xA3\xD0\x9A", true}, // жук ЖУК
        {"\xC9\x90", "\xE2\xB1\xAF", true},                             // ɐ Ɐ: two bytes, three
        {"\xC3\xA4", "a", false},
        {"\xC3\x9F", "SS", false},              // ß
        {"\xC4\xB1", "I", false},               // ı
        {"\xC3\xA4\xC3", "\xC3\x84\xC3", true}, // a broken end as itself
        {"\xC3", "\xC4", false},
    };
    for (const auto& c : letters)
        EXPECT_EQ(TextEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(TextSearch, FindListItemInText) {
    const std::vector<std::string> list{"", "Temp", "cache"};
    EXPECT_EQ(FindListItemInText(&list, "C:\\Temp\\x", true), 1);
    EXPECT_EQ(FindListItemInText(&list, "C:\\TEMP\\x", true), -1);
    EXPECT_EQ(FindListItemInText(&list, "C:\\TEMP\\Cache", false), 1);
    EXPECT_EQ(FindListItemInText(&list, "C:\\Cache", false), 2);
    EXPECT_EQ(FindListItemInText(&list, "nothing", false), -1); // empty entries never match
    EXPECT_EQ(FindListItemInText(nullptr, "C:\\Temp", false), -1);
}

TEST(TextFormat, FormatPlaceholders) {
    EXPECT_EQ(FormatPlaceholders("{1} of {2}", "3", "7"), "3 of 7");
    EXPECT_EQ(FormatPlaceholders("{2}{1}", "a", "b"), "ba");
    // A value whose slot the template lacks: nothing rather than a wrong message.
    EXPECT_EQ(FormatPlaceholders("{1} of {2}", "3", "7", "9"), "");
    // A gap stops the replacing; later placeholders stay.
    EXPECT_EQ(FormatPlaceholders("{1} {3}", "a", "", "c"), "a {3}");
    // Each placeholder is replaced once; an empty value removes it.
    EXPECT_EQ(FormatPlaceholders("{1}{1}", "x"), "x{1}");
    EXPECT_EQ(FormatPlaceholders("[{1}]"), "[]");
    // A value holding a placeholder is not filled again.
    EXPECT_EQ(FormatPlaceholders("{1}-{2}", "{2}", "b"), "b-{2}");
    EXPECT_EQ(
        FormatPlaceholders("{1}{2}{3}{4}{5}{6}{7}{8}", "1", "2", "3", "4", "5", "6", "7", "8"),
        "12345678");
    EXPECT_EQ(FormatPlaceholders("plain"), "plain");
}

TEST(TextFormat, Conversions) {
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");

    EXPECT_EQ(Rot13Text("Hello, World! 123"), "Uryyb, Jbeyq! 123");
    EXPECT_EQ(Rot13Text(Rot13Text("Zebra\xC3\xA4z")), "Zebra\xC3\xA4z");
    EXPECT_EQ(Rot13Text("az\xC3\xA4"), "nm\xC3\xA4");

    EXPECT_EQ(Sha1OfText(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_EQ(Sha1OfText("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(Sha1OfText(std::string("a\0b", 3)), Sha1OfText(std::string("a\0b", 3)));
    EXPECT_NE(Sha1OfText(std::string("a\0b", 3)), Sha1OfText("a"));
}

TEST(TextFormat, ExpandEnvVars) {
    static char variable[] = "TQ_TEST_WINDIR=C:\\Windows";
    ASSERT_EQ(putenv(variable), 0);
    EXPECT_EQ(ExpandEnvVars("%TQ_TEST_WINDIR%\\notepad.exe "), "C:\\Windows\\notepad.exe");
    EXPECT_EQ(ExpandEnvVars("  %TQ_SURELY_UNDEFINED_VAR%\\x"), "%TQ_SURELY_UNDEFINED_VAR%\\x");
    EXPECT_EQ(ExpandEnvVars(""), "");
    // More than 1023 characters: the expansion counts as failed.
    EXPECT_EQ(ExpandEnvVars(std::string(1024, 'x')), "");
    EXPECT_EQ(ExpandEnvVars(std::string(1023, 'x')), std::string(1023, 'x'));
    EXPECT_EQ(ExpandEnvVars(std::string(1020, 'x') + "%TQ_TEST_WINDIR%"), "");
}

TEST(TextCleanup, CleanTextAndTrim) {
    EXPECT_EQ(CleanText("a\tb", false), "ab");
    EXPECT_EQ(CleanText("a\tb", true), "a\tb");
    EXPECT_EQ(CleanText("\ta\tb\t", true), "a\tb"); // trimming takes leading and trailing TABs
    EXPECT_EQ(CleanText(std::string("a\0b\r\nc ", 7), false), "abc");
    EXPECT_EQ(CleanText(std::string("a\0b\r\nc ", 7), true), "ab\r\nc");
    EXPECT_EQ(CleanText("", false), "");

    EXPECT_EQ(Trim(" \t\x01x y\x1F "), "x y");
    EXPECT_EQ(Trim("\xC3\xA4 "), "\xC3\xA4"); // bytes above 127 are text, not blanks
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
}

TEST(TextCleanup, CaseTests) {
    struct Case {
        const char* text;
        bool upper;
        bool lower;
    };
    const Case cases[] = {
        {"OPEN", true, false},      {"open", false, true}, {"oPen", false, false},
        {"123", false, false},      {"", false, false},    {"A1-B", true, false},
        {"\xC3\xA4x", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAllUpperCase(c.text), c.upper) << c.text;
        EXPECT_EQ(IsAllLowerCase(c.text), c.lower) << c.text;
    }
}

TEST(TextCleanup, NormalizeWordCaseAndAccelerators) {
    EXPECT_EQ(NormalizeWordCase("&OPEN"), "Open");
    EXPECT_EQ(NormalizeWordCase("open"), "Open");
    EXPECT_EQ(NormalizeWordCase("oPen"), "oPen");
    EXPECT_EQ(NormalizeWordCase("  SAVE AS  "), "Save as");
    EXPECT_EQ(NormalizeWordCase("&&x"), "&x");
    EXPECT_EQ(NormalizeWordCase("&"), "");
    EXPECT_EQ(NormalizeWordCase("   "), "");
    EXPECT_EQ(NormalizeWordCase("123"), "123");

    EXPECT_EQ(StripAccelerator("&File && &Edit"), "File && &Edit");
    EXPECT_EQ(StripAccelerator("none"), "none");
}

TEST(TextCleanup, SortAndRemoveDuplicates) {
    std::vector<std::string> list{"b", "A", "a", "B"};
    SortAndRemoveDuplicates(list);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "b"}));

    std::vector<std::string> paths{"C:\\x", "c:\\X", "C:\\a", "", "c:\\x"};
    SortAndRemoveDuplicates(paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"", "C:\\a", "C:\\x"}));

    // Names equal ignoring case meet, letters outside ASCII too; the order of ASCII names
    // is the byte order of their upper case, and every other letter sorts after them.
    std::vector<std::string> names{"\xC3\xA4rger", "Zebra", "\xC3\x84RGER", "_x", "alpha"};
    SortAndRemoveDuplicates(names);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Zebra", "_x", "\xC3\xA4rger"}));

    std::vector<std::string> one{"Z"};
    SortAndRemoveDuplicates(one);
    EXPECT_EQ(one, std::vector<std::string>{"Z"});
}

} // namespace
} // namespace tq
