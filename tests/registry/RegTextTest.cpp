// The .reg text the backup writes: escaping, byte lists and the lines of every value type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/RegText.h"
#include "registry/RegStringData.h"

namespace tq {
namespace {

// Checks the functions that build .reg text against fixed expected strings: escaping, key header
// lines, hex byte lists with their line breaks, and the full lines written for one value of each
// registry type. Each test calls a function directly and compares whole strings, so any change in
// hex-digit case, spacing or CRLF line ends shows up. Wide turns UTF-8 into the registry's
// UTF-16LE string bytes, as the expected 39,04 for "й" shows. Sequence builds byte runs 0,1,2,… so
// the expected lists can be read off by position.
RegBytes Wide(std::string_view utf8) {
    return RegStringFromUtf8(utf8);
}

// Byte i holds i, so in a 52-byte run the 27th byte prints as 1A and the last as 33; the expected
// lists below rely on this.
RegBytes Sequence(size_t count) {
    RegBytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Only backslash and double quote get a backslash in front; CR, LF and tab pass through unchanged,
// and an empty string stays empty.
TEST(RegText, EscapeRegTextQuotesBackslashesAndQuotesOnly) {
    EXPECT_EQ(EscapeRegText("C:\\x"), "C:\\\\x");
    EXPECT_EQ(EscapeRegText("say \"hi\""), "say \\\"hi\\\"");
    EXPECT_EQ(EscapeRegText("line\r\nbreak\t"), "line\r\nbreak\t");
    EXPECT_EQ(EscapeRegText(""), "");
}

// The header is root, backslash and path as given: a trailing backslash is kept, and an empty
// subkey leaves just the root in brackets.
TEST(RegText, SectionHeaderKeepsThePathAsGiven) {
    EXPECT_EQ(RegSectionHeader("HKEY_CURRENT_USER", "Software\\X"),
              "[HKEY_CURRENT_USER\\Software\\X]");
    EXPECT_EQ(RegSectionHeader("HKEY_CURRENT_USER", "Software\\X\\"),
              "[HKEY_CURRENT_USER\\Software\\X\\]");
    EXPECT_EQ(RegSectionHeader("HKEY_USERS", ""), "[HKEY_USERS]");
}

// Each break is a comma, a backslash, CRLF and two blanks. Traced: 27 bytes give 26 on the first
// line and "1A" alone after the break; 52 bytes give 26, then 25, then "33".
TEST(RegText, BinaryListBreaksAfterByte26ThenEvery25) {
    EXPECT_EQ(FormatRegByteList(RegBytes{}), "");
    EXPECT_EQ(FormatRegByteList(RegBytes{0xAB}), "AB");
    const std::string line26 =
        "00,01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F,10,11,12,13,14,15,16,17,18,19";
    EXPECT_EQ(FormatRegByteList(Sequence(26)), line26);
    EXPECT_EQ(FormatRegByteList(Sequence(27)), line26 + ",\\\r\n  1A");
    const std::string second25 =
        "1A,1B,1C,1D,1E,1F,20,21,22,23,24,25,26,27,28,29,2A,2B,2C,2D,2E,2F,30,31,32";
    EXPECT_EQ(FormatRegByteList(Sequence(52)), line26 + ",\\\r\n  " + second25 + ",\\\r\n  33");
}

// The break point depends on the content, not only on the unit count: the alphabet puts 11 units
// on the first line, while letters separated by NULs fit only 9 units there.
TEST(RegText, WideListBreaksByTheCounterRule) {
    EXPECT_EQ(FormatRegWideByteList(u""), "");
    EXPECT_EQ(FormatRegWideByteList(std::u16string(u"ab\0\0", 4)), "61,00,62,00,00,00,00,00");
    // Letters only: 11 units on the first line, then 10.
    EXPECT_EQ(FormatRegWideByteList(std::u16string(u"abcdefghijklmnopqrstuvwxyz\0\0", 28)),
              "61,00,62,00,63,00,64,00,65,00,66,00,67,00,68,00,69,00,6A,00,6B,00,\\\r\n"
              "  6C,00,6D,00,6E,00,6F,00,70,00,71,00,72,00,73,00,74,00,75,00,\\\r\n"
              "  76,00,77,00,78,00,79,00,7A,00,00,00,00,00");
    // Every NUL counts one more, so short strings break the line earlier.
    EXPECT_EQ(FormatRegWideByteList(std::u16string(u"a\0b\0c\0d\0e\0f\0g\0h\0\0", 17)),
              "61,00,00,00,62,00,00,00,63,00,00,00,64,00,00,00,65,00,\\\r\n"
              "  00,00,66,00,00,00,67,00,00,00,68,00,00,00,00,00");
    // A character outside Latin-1 keeps its high byte.
    EXPECT_EQ(FormatRegWideByteList(u"\u4E2D"), "2D,4E");
}

// One expected output: the title labels failures, and lines is the exact text, CRLFs included.
struct ValueCase {
    const char* title;
    std::string name;
    std::uint32_t type;
    RegBytes data;
    std::string lines;
};

// Quoted text and dword: forms come out as one line, while every hex form starts with an empty
// line. An empty name becomes @, but a name that is "@" stays quoted. A string is written as
// quoted text only when its bytes are clean UTF-16 ending in one NUL with none inside; otherwise
// it becomes hex(1) with the bytes unchanged. A dword needs exactly 4 bytes and prints its
// little-endian value as eight hex digits, so 78,56,34,12 becomes 12345678.
TEST(RegText, ValueLinesForEveryType) {
    const std::vector<ValueCase> cases = {
        {"plain string", "Path", kRegSz, Wide(std::string_view("C:\\a \"b\"\0", 9)),
         "\"Path\"=\"C:\\\\a \\\"b\\\"\"\r\n"},
        {"escaped name", "C:\\x", kRegSz, Wide(std::string_view("1\0", 2)),
         "\"C:\\\\x\"=\"1\"\r\n"},
        {"default string", "", kRegSz, Wide(std::string_view("v\0", 2)), "@=\"v\"\r\n"},
        {"empty string", "E", kRegSz, Wide(std::string_view("\0", 1)), "\"E\"=\"\"\r\n"},
        {"string of no bytes", "Z", kRegSz, {}, "\r\n\"Z\"=hex(1):\r\n"},
        {"string with a NUL inside", "N", kRegSz, Wide(std::string_view("a\0b\0", 4)),
         "\r\n\"N\"=hex(1):61,00,00,00,62,00,00,00\r\n"},
        {"string with a line break", "L", kRegSz, Wide(std::string_view("a\r\n\0", 4)),
         "\r\n\"L\"=hex(1):61,00,0D,00,0A,00,00,00\r\n"},
        {"expandable string keeps its type", "X", kRegExpandSz, Wide(std::string_view("%A%\0", 4)),
         "\r\n\"X\"=hex(2):25,00,41,00,25,00,00,00\r\n"},
        {"dword -1", "D", kRegDword, RegBytes{0xFF, 0xFF, 0xFF, 0xFF}, "\"D\"=dword:FFFFFFFF\r\n"},
        {"default dword", "", kRegDword, RegBytes{0x78, 0x56, 0x34, 0x12}, "@=dword:12345678\r\n"},
        {"dword of 3 bytes", "D3", kRegDword, RegBytes{1, 2, 3}, "\r\n\"D3\"=hex(4):01,02,03\r\n"},
        {"empty binary", "B", kRegBinary, {}, "\r\n\"B\"=hex:\r\n"},
        {"default binary", "", kRegBinary, RegBytes{0x0A}, "\r\n@=hex:0A\r\n"},
        {"multi-string", "M", kRegMultiSz, Wide(std::string_view("ab\0\0", 4)),
         "\r\n\"M\"=hex(7):61,00,62,00,00,00,00,00\r\n"},
        {"empty multi-string", "M0", kRegMultiSz, Wide(std::string_view("\0", 1)),
         "\r\n\"M0\"=hex(7):00,00\r\n"},
        {"none", "None", kRegNone, RegBytes{1, 2}, "\r\n\"None\"=hex(0):01,02\r\n"},
        {"none without data", "", kRegNone, {}, "\r\n@=hex(0):\r\n"},
        {"qword", "Q", kRegQword, RegBytes{1, 0, 0, 0, 0, 0, 0, 0x80},
         "\r\n\"Q\"=hex(b):01,00,00,00,00,00,00,80\r\n"},
        {"link is bytes", "K", kRegLink, RegBytes{0x41, 0x00}, "\r\n\"K\"=hex(6):41,00\r\n"},
        {"type above 15", "T", 0x20, RegBytes{7}, "\r\n\"T\"=hex(20):07\r\n"},
        {"Unicode name and data",
         "\xC3\x9C"
         "ber",
         kRegSz, Wide(std::string_view("\xE9\x94\xAE\0", 4)),
         "\"\xC3\x9C"
         "ber\"=\"\xE9\x94\xAE\"\r\n"},
        {"Unicode in a multi-string", "W", kRegMultiSz, Wide(std::string_view("\xD0\xB9\0\0", 4)),
         "\r\n\"W\"=hex(7):39,04,00,00,00,00\r\n"},
        // Bytes that are not clean UTF-16 are written as they are: a restore gives them back.
        {"string of odd length", "O", kRegSz, RegBytes{0x61, 0, 0, 0, 0x62},
         "\r\n\"O\"=hex(1):61,00,00,00,62\r\n"},
        {"string with a lone surrogate", "S", kRegSz, RegBytes{0x00, 0xD8, 0, 0},
         "\r\n\"S\"=hex(1):00,D8,00,00\r\n"},
        {"string without its NUL", "U", kRegSz, RegBytes{0x61, 0, 0x62, 0},
         "\r\n\"U\"=hex(1):61,00,62,00\r\n"},
        {"expandable string of odd length", "XO", kRegExpandSz, RegBytes{0x25, 0, 0},
         "\r\n\"XO\"=hex(2):25,00,00\r\n"},
        {"multi-string without its end", "MU", kRegMultiSz, RegBytes{0x61, 0, 0, 0, 0x62, 0},
         "\r\n\"MU\"=hex(7):61,00,00,00,62,00\r\n"},
        {"a surrogate pair is text", "P", kRegSz, Wide(std::string_view("\xF0\x9F\x98\x80\0", 5)),
         "\"P\"=\"\xF0\x9F\x98\x80\"\r\n"},
        // Names with blanks and a name of "@" are names like any other.
        {"name with blanks", " Name ", kRegDword, RegBytes{1, 0, 0, 0},
         "\" Name \"=dword:00000001\r\n"},
        {"a value named @", "@", kRegSz, Wide(std::string_view("x\0", 2)), "\"@\"=\"x\"\r\n"},
    };
    // The title goes with each failure, since every case runs in this one loop.
    for (const ValueCase& c : cases) {
        std::string lines;
        ASSERT_TRUE(FormatRegValueLines(c.name, c.type, c.data, lines)) << c.title;
        EXPECT_EQ(lines, c.lines) << c.title;
    }
}

// A name with CR/LF or an embedded NUL cannot stand in one quoted line. In that case the function
// returns false and must leave its output as it was, which the "untouched" marker checks.
TEST(RegText, NamesThatCannotStandInALineAreRefused) {
    std::string lines = "untouched";
    EXPECT_FALSE(
        FormatRegValueLines("two\r\nlines", kRegSz, Wide(std::string_view("a\0", 2)), lines));
    EXPECT_FALSE(FormatRegValueLines(std::string_view("nul\0name", 8), kRegBinary, {}, lines));
    EXPECT_EQ(lines, "untouched");
}

} // namespace
} // namespace tq
