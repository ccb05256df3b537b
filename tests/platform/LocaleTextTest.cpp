// The order sorted lists use: case ignored, and locale sort keys in the same order as the
// locale's own comparison (the Windows build checks CompareStringEx against LCMapStringEx).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LocaleText.h"

namespace tq::platform {
namespace {

// Folds any comparison result to -1, 0 or 1. std::string::compare may return any negative or
// positive number, but LocaleCompareText is checked against the exact values -1, 0 and 1.
int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

TEST(LocaleText, CaseIsIgnoredAndLettersKeepTheirOrder) {
    struct Case {
        const char* a;
        const char* b;
        // The expected sign: -1 when a sorts before b, 0 when the two are equal once case is
        // ignored, and 1 when a sorts after b.
        int order;
    };
    const Case cases[] = {
        {"abc", "ABC", 0}, {"Alpha", "beta", -1}, {"beta", "ALPHA", 1},
        {"", "a", -1},     {"a", "ab", -1},       {"item", "Item", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocaleCompareText(c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Sort keys are compared byte by byte. For "abc" against "ABC" the two keys must therefore
        // be identical, not merely close, for the sign to be 0.
        EXPECT_EQ(Sign(LocaleSortKey(c.a).compare(LocaleSortKey(c.b))), c.order)
            << c.a << " vs " << c.b;
    }
}

TEST(LocaleText, SortKeysOrderAsTheComparisonDoes) {
    // Case pairs, punctuation, spaces, digits inside names, backslash paths and UTF-8 text given
    // as byte escapes. The non-ASCII entries are given as escapes so the test reads the same
    // whatever encoding the source file is saved in.
    const std::vector<std::string> texts = {"",
                                            "a",
                                            "A",
                                            "ab",
                                            "b",
                                            "\xC3\x84pfel",
                                            "apfel",
                                            "Apfel",
                                            "[x]",
                                            "#tag",
                                            "_under",
                                            "b-c",
                                            "bc",
                                            "B c",
                                            "zebra",
                                            "Zebra",
                                            "\xC3\xA9"
                                            "clair",
                                            "eclair",
                                            "item 10",
                                            "item 9",
                                            "hklm\\software",
                                            "hklm\\software\\classes",
                                            "hkcu|x",
                                            "\xE2\x82\xAC",
                                            "\xD0\x96",
                                            "\xD0\xB6"};
    // Every ordered pair is checked, each text against itself included. Both the sign and its
    // reversal for swapped arguments must agree: 26 texts give 676 comparisons.
    for (const std::string& a : texts)
        for (const std::string& b : texts)
            EXPECT_EQ(Sign(LocaleSortKey(a).compare(LocaleSortKey(b))), LocaleCompareText(a, b))
                << "'" << a << "' vs '" << b << "'";
}

} // namespace
} // namespace tq::platform
