// The upper-case table names are compared with: the system's own where there is one, and
// the copy built into the program, which the Linux build uses, giving the same answers.
#include <gtest/gtest.h>

#include <memory>

#include "platform/UpperCase.h"

namespace tq::platform {
namespace {

TEST(UpperCase, TheBuiltInCopyAgreesWithTheSystemForEveryUnit) {
    auto system = std::make_unique<char16_t[]>(0x10000);
    if (!FillSystemUpperCase(system.get())) GTEST_SKIP() << "no system table in this build";
    int differences = 0;
    for (unsigned unit = 0; unit < 0x10000; ++unit) {
        const char16_t built = BuiltInUpperCase(static_cast<char16_t>(unit));
        if (built != system[unit] && ++differences <= 10)
            ADD_FAILURE() << std::hex << "U+" << unit << ": built in U+" << unsigned(built)
                          << ", system U+" << unsigned(system[unit]);
    }
    EXPECT_EQ(differences, 0);
}

TEST(UpperCase, LettersOfEveryScriptHaveOneCapital) {
    struct Case {
        char16_t unit;
        char16_t upper;
    };
    const Case cases[] = {
        {u'a', u'A'},           // ASCII
        {u'Z', u'Z'},           // already a capital
        {u'_', u'_'},           // no letter
        {u'\u00E4', u'\u00C4'}, // ä Ä
        {u'\u00FF', u'\u0178'}, // ÿ Ÿ
        {u'\u0436', u'\u0416'}, // ж Ж
        {u'\u03B1', u'\u0391'}, // α Α
        {u'\u0250', u'\u2C6F'}, // ɐ Ɐ
        {u'\u00DF', u'\u00DF'}, // ß: no one-letter capital
        {u'\u0131', u'\u0131'}, // ı: its capital I is another letter's
        {u'\u03C2', u'\u03C2'}, // final ς
        {u'\u00B5', u'\u00B5'}, // the micro sign
        {u'\u01C5', u'\u01C5'}, // the title-case Dž
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuiltInUpperCase(c.unit), c.upper) << std::hex << unsigned(c.unit);
        EXPECT_EQ(UpperCaseTable()[c.unit], c.upper) << std::hex << unsigned(c.unit);
    }
}

} // namespace
} // namespace tq::platform
