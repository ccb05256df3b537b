// Plausibility scores, extension guesses and the choice of the most plausible file name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "scan/PathCandidates.h"
#include "scan/PathScores.h"

namespace tq {
namespace {

using Names = std::vector<std::string>;

TEST(PathScores, HandComputedValues) {
    struct Case {
        std::string text;
        int pathScore;
        int textScore;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"a", 0, 0},
        // 2 path bytes; spread sqrt(0.5); case term 1/3/4*93 = 7.75.
        {"ab", 92, 99},
        // Capitals only are judged as small letters by the path score.
        {"AB", 92, 99},
        // Mixed case: path case term 2/2/4*93, text case term (1 - 0/2)*7; spread
        // sqrt(480.5).
        {"aB", 55, 71},
        // No letters: path case term 1/1/2*93 = 46.5, halves go to the even neighbour.
        {"11", 54, 100},
        {"##", -46, 100},
        // One open bracket: (1*80/2 + 1) off the text score; one path byte of two.
        {"(a", -6, 19},
        // Dots in a row: 7 pairs in 8 dots take 7*60/8 + 7 = 59.5, leaving 40.5 -> 40.
        {"........", 54, 40},
        // 39 pairs in 40 dots: 97.5 off, 2.5 -> 2.
        {std::string(40, '.'), 54, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathScore(c.text), c.pathScore) << c.text;
        EXPECT_EQ(TextScore(c.text), c.textScore) << c.text;
    }
}

TEST(PathScores, ExtensionScoreAdjustsTheTextScore) {
    struct Case {
        std::string path;
        int adjustment; // ExtensionScore - TextScore
    };
    const Case cases[] = {
        {"C:\\a.exe", 12 + 2}, // known, three characters
        {"C:\\a.EXE", 12 + 2},
        {"C:\\a.e_x", -5 + 2},   // one separator character
        {"C:\\a.x", 12 - 1 - 3}, // known, one character
        {"C:\\a.zq", -1},
        {"C:\\a.", -1 - 3},         // an empty extension
        {"C:\\a.abcdefghijk", -10}, // longer than 10
        {"C:\\a." + std::string(21, 'q'), -30},
        {"C:\\a.e\xE2\x82\xAC"
         "x",
         -5}, // the euro sign is one character, five bytes in all
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionScore(c.path) - TextScore(c.path), c.adjustment) << c.path;

    for (const char* zero : {"C:/a.exe", "a.exe", "C:\\dir\\file", "C:\\a\tb.exe"})
        EXPECT_EQ(ExtensionScore(zero), 0) << zero;
}

TEST(GuessExtensions, WhereTheExtensionMayEnd) {
    struct Case {
        std::string base;
        std::string rest;
        Names expected;
    };
    const Case cases[] = {
        // A rest shorter than six characters adds itself once per length it covers.
        {"C:\\x", "dll", {"dll", "dll", "dll", "dll"}},
        // A separator: the double extension across it, the part before it, then the best
        // reading prefix.
        {"C:\\x", "tar.gz", {"tar.gz", "tar", "ta"}},
        // The next path's drive letter ends the rest.
        {"C:\\x\\f", "exeD:\\y\\z", {"exe", "ex"}},
        // Switches: the text up to the separator and a few characters past it.
        {"C:\\a\\app", "exe /s", {"exe", "exe /s", "ex"}},
        {"C:\\a\\gone", "dll,Contro", {"dll", "dll,Con", "dll,Cont", "dll,Contr", "dll,Contro"}},
        // Nothing after the dot: the empty guess.
        {"C:\\a\\b", "", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuessExtensions(c.base, c.rest), c.expected) << c.base << "." << c.rest;
}

TEST(RankCandidates, KeepsTheClearlyBetterGuesses) {
    // Of two, the weaker goes when they differ by more than 8.
    Names two = {"C:\\a\\app.ex", "C:\\a\\app.exe"};
    RankCandidates(two);
    EXPECT_EQ(two, (Names{"C:\\a\\app.exe"}));

    // Close scores both stay, in their order.
    Names close = {"C:\\a\\app.exe", "C:\\a\\app.dll"};
    RankCandidates(close);
    EXPECT_EQ(close, (Names{"C:\\a\\app.exe", "C:\\a\\app.dll"}));

    // Three or more: best first, the far weaker ones gone.
    Names many = {"C:\\a\\gone.dll,Co", "C:\\a\\gone.dll", "C:\\a\\gone.dll,Contro",
                  "C:\\a\\gone.dll,Con"};
    RankCandidates(many);
    EXPECT_EQ(many, (Names{"C:\\a\\gone.dll"}));

    Names one = {"anything"};
    RankCandidates(one);
    EXPECT_EQ(one, (Names{"anything"}));
}

TEST(RankCandidates, OfTwoNegativeScoresTheStrongerStays) {
    // Mostly non-ASCII bytes and unbalanced brackets: both far below zero.
    std::string name;
    for (int i = 0; i < 10; ++i)
        name += "\xC3\xA9";
    const std::string stronger = "C:\\" + name + ".b(";
    const std::string weaker = "C:\\" + name + ".$%&'(";
    ASSERT_LT(ExtensionScore(stronger), 0);
    ASSERT_LT(ExtensionScore(weaker), ExtensionScore(stronger));
    Names list = {stronger, weaker};
    RankCandidates(list);
    EXPECT_EQ(list, (Names{stronger}));
}

TEST(ExtractPathCandidates, RealisticTexts) {
    struct Case {
        std::string text;
        Names expected;
    };
    const Case cases[] = {
        {"C:\\Program Files\\App\\app.exe /s", {"C:\\Program Files\\App\\app.exe"}},
        {"\"C:\\Program Files\\Foo\\foo.exe\" \"%1\"", {"C:\\Program Files\\Foo\\foo.exe"}},
        {"rundll32.exe C:\\WINDOWS\\system32\\shell32.dll,Control_RunDLL",
         {"C:\\WINDOWS\\system32\\shell32.dll"}},
        {"C:\\a\\one.dll;D:\\b\\two.ocx", {"C:\\a\\one.dll", "D:\\b\\two.ocx"}},
        {"C:\\Icons\\app.ico,1", {"C:\\Icons\\app.ico"}},
        // A name that is only an extension is no file name.
        {"C:\\.exe", {}},
        {"no drive path here.exe", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractPathCandidates(c.text), c.expected) << c.text;
}

TEST(BestOf, HighestPathScoreFirstOfEquals) {
    EXPECT_EQ(BestOf({}), "");
    EXPECT_EQ(BestOf({"x"}), "x");
    EXPECT_EQ(BestOf({"#$%^&*", "C:\\Windows\\notepad.exe"}), "C:\\Windows\\notepad.exe");
    EXPECT_EQ(BestOf({"C:\\a\\x.dll", "C:\\a\\x.dll"}), "C:\\a\\x.dll");
    // Nothing above 0: the first entry.
    EXPECT_EQ(BestOf({"##", "%%"}), "##");
}

TEST(ExtractFileReference, MostPlausibleFileName) {
    test::TempFolder folder;
    const std::string existing = folder.File("odd name.x y", "x");
    const auto never = [](std::string_view) { return false; };

    // An existing file is taken as it stands, however odd its extension.
    EXPECT_EQ(ExtractFileReference(existing), existing);
    EXPECT_EQ(ExtractFileReference(existing, never), folder / "odd name.x");
    EXPECT_EQ(ExtractFileReference("C:\\Icons\\gone.ico,1", never), "C:\\Icons\\gone.ico");
    // A bare file name with an extension is its own reference.
    EXPECT_EQ(ExtractFileReference("notepad.exe", never), "notepad.exe");
    EXPECT_EQ(ExtractFileReference("no extension", never), "");
    EXPECT_EQ(ExtractFileReference("a\\b.exe", never), "");
    EXPECT_EQ(ExtractFileReference("", never), "");
}

} // namespace
} // namespace tq
