// Wildcard masks, command-line quoting, date encoding and UTF-16 to UTF-8: pure text rules
// shared by both builds.
#include <gtest/gtest.h>

#include "platform/CommandLine.h"
#include "platform/System.h"
#include "platform/Utf.h"

namespace tq::platform {
namespace {

// The emoji is one code point stored as two UTF-16 units, and it must become a single four-byte
// UTF-8 sequence. A lone high surrogate before 'c' and a lone low surrogate at the end each become
// the three-byte replacement, and the 'c' after the first is kept.
TEST(Utf16ToUtf8, AsciiRunsAndWhatFollowsThem) {
    struct Case {
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {u"", ""},
        {u"C:\\Windows", "C:\\Windows"},
        {u"C:\\\u00e4\u00f6.txt", "C:\\\xC3\xA4\xC3\xB6.txt"},
        {u"\u20ac1", "\xE2\x82\xAC"
                     "1"},
        {u"a\U0001F600b", "a\xF0\x9F\x98\x80"
                          "b"},
        // A surrogate without its partner becomes the replacement character.
        {std::u16string(u"ab") + char16_t(0xD800) + u"c", "ab\xEF\xBF\xBD"
                                                          "c"},
        {std::u16string(u"x") + char16_t(0xDC00), "x\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16ToUtf8(c.text), c.expected);
}

TEST(MatchesMask, WildcardsAndCase) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    // "readme" matches "*.*" and "readme.*", so a trailing ".*" also accepts a name without a dot.
    // "read.*" still needs the part before the dot to match in full. "*.htm" does not match "html"
    // because a mask is not a prefix. The long run of a's with many stars and no final 'c' checks
    // that heavy backtracking still ends in false.
    const Case cases[] = {
        {"Setup.EXE", "*.exe", true},
        {"setup.exe", "SETUP.*", true},
        {"setup.exe", "*.dll", false},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abc", "*", true},
        {"", "*", true},
        {"abc", "", true}, // empty mask means every name
        {"readme", "*.*", true},
        {"readme", "readme.*", true},
        {"readme", "read.*", false},
        {"page.html", "*.htm", false},
        {"aXbXc", "a*b*c", true},
        {"aXbXd", "a*b*c", false},
        {"aaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
        // Bytes of non-ASCII letters compare as themselves: no folding of Ä to ä.
        {"\xC3\x84.txt", "\xC3\xA4.txt", false},
        {"\xC3\x84.txt", "\xC3\x84.TXT", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " vs " << c.mask;
}

TEST(CommandLine, SplitFollowsWindowsRules) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    // Backslashes are literal unless they come before a quote. In "a\\" b, the two backslashes
    // before the quote become one and the quote closes the argument, giving a\. In c\" the
    // backslash makes the quote literal. Inside quotes, "" gives one literal quote, so "say
    // ""hi""" becomes say "hi". A quote may open in the middle of an argument, as in x"y z"w.
    const Case cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {R"("C:\Program Files\x.reg" -s)", {R"(C:\Program Files\x.reg)", "-s"}},
        {R"(a\\b c\")", {R"(a\\b)", "c\""}},
        {R"("a\\" b)", {"a\\", "b"}},
        {R"("say ""hi""")", {"say \"hi\""}},
        {R"(x"y z"w)", {"xy zw"}},
        {R"("")", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.text;
}

TEST(CommandLine, QuotedArgumentsComeBackUnchanged) {
    const std::vector<std::string> args = {"plain",   "with space",  "",   "ends\\",   "C:\\a b\\",
                                           "quo\"te", "\\\\\"mixed", "-s", "tab\there"};
    std::string line;
    for (const auto& a : args)
        line += QuoteArgument(a) + " ";
    // Each argument is quoted and joined with a space, and splitting the line must give back the
    // same list. This covers empty arguments, tabs, embedded quotes and backslash runs before a
    // quote.
    EXPECT_EQ(SplitCommandLine(line), args) << line;
    EXPECT_EQ(QuoteArgument("plain"), "plain");
    EXPECT_EQ(QuoteArgument("C:\\a b\\"), "\"C:\\a b\\\\\"");
}

TEST(EncodeDateTime, DaysSince1899_12_30) {
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    // Two days after day zero.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1), 36526.0);
    // From January 1 to March 1 is 31 + 29 days in a leap year, and 36526 + 60 = 36586.
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 3, 1), 36586.0); // 2000 is a leap year
    // 18 hours is 18/24 = 0.75 of a day.
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 18), 36526.75);
    // The fraction extends away from zero before day zero: day -1 plus a quarter day gives -1.25,
    // not -0.75.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25); // time counts up before the epoch
}

} // namespace
} // namespace tq::platform
