/*
 * Checks TCachedFileVerificator, which cleans a path text, turns away malformed drive paths
 * without asking, and remembers every answer it got for the life of the object. An injected probe
 * stands in for the file system and records each path it is asked, so a test can count the
 * questions. Lookups in the memo ignore ASCII case, so other spellings of a path reuse the first
 * answer. The last tests use the real file system through the default constructor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "files/CachedFileVerificator.h"

namespace tq {
namespace {

// A file system stand-in that records every question it is asked.
struct CountingProbe {
    std::vector<std::string> asked;
    std::vector<std::string> existing;
    // The lambda captures this, so the CountingProbe must outlive any verificator that holds it.
    TCachedFileVerificator::TExistsProbe Probe() {
        return [this](std::string_view path) {
            asked.emplace_back(path);
            // The probe compares bytes exactly. Any case folding seen in the tests comes from the
            // verificator, not from here.
            for (const std::string& e : existing)
                if (e == path) return true;
            return false;
        };
    }
};

TEST(Verificator, RepeatedPathInAnyCaseAsksOnce) {
    CountingProbe fs;
    fs.existing = {"c:\\windows"};
    TCachedFileVerificator verificator(fs.Probe());
    EXPECT_TRUE(verificator.Exists("c:\\windows"));
    EXPECT_TRUE(verificator.Exists("C:\\WINDOWS"));
    EXPECT_TRUE(verificator.Exists("  C:\\Windows\t"));
    EXPECT_TRUE(verificator.Exists("C:\\Windows\" /x")); // cleaned to the same path
    EXPECT_FALSE(verificator.Exists("C:\\Missing"));
    EXPECT_FALSE(verificator.Exists("c:\\MISSING"));
    // Only the first spelling of each path reaches the probe. A false answer is remembered just
    // like a true one.
    EXPECT_EQ(fs.asked, (std::vector<std::string>{"c:\\windows", "C:\\Missing"}));
    EXPECT_EQ(verificator.MemoSize(), 2u);
}

TEST(Verificator, NonAsciiLettersAreDifferentPaths) {
    CountingProbe fs;
    TCachedFileVerificator verificator(fs.Probe());
    // Ä and ä differ only outside ASCII, so both are asked. The memo folds ASCII letters only.
    verificator.Exists("C:\\\xC3\xA4");
    verificator.Exists("C:\\\xC3\x84");
    EXPECT_EQ(fs.asked.size(), 2u);
}

TEST(Verificator, CleansTheTextBeforeAsking) {
    struct Case {
        const char* text;
        const char* asked; // nullptr: answered false without asking
    };
    // Cleaning cuts the text at characters such as a quote, pipe, "?", "<" or a doubled backslash.
    // A plain space inside "Program Files" is kept.
    const Case cases[] = {
        {"C:\\Windows\\notepad.exe\" /param", "C:\\Windows\\notepad.exe"},
        {"C:\\Program Files\\x.exe|y", "C:\\Program Files\\x.exe"},
        {"C:\\a\\b.exe /s", "C:\\a\\b.exe"},
        {"C:\\a\\b.exe?x*y", "C:\\a\\b.exe"},
        {"C:\\a<b>c", "C:\\a"},
        {"C:\\a\\\\b", "C:\\a"},            // cut before the doubled backslash
        {"  notepad.exe  ", "notepad.exe"}, // no drive form: asked as it is
        {"C:\\a\tb", nullptr},              // control character in a drive path
        {"C:\\a:b", nullptr},               // second colon
        {"1:\\x", nullptr},                 // drive form without a letter
        {"\"", nullptr},                    // nothing left after cleaning
        {"", nullptr},
    };
    for (const Case& c : cases) {
        CountingProbe fs;
        TCachedFileVerificator verificator(fs.Probe());
        // The probe knows no paths here, so every answer is false. Only the asked list tells the
        // cases apart.
        EXPECT_FALSE(verificator.Exists(c.text));
        if (c.asked) {
            EXPECT_EQ(fs.asked, std::vector<std::string>{c.asked}) << c.text;
        } else {
            EXPECT_TRUE(fs.asked.empty()) << c.text;
            EXPECT_EQ(verificator.MemoSize(), 0u) << c.text; // invalid paths are not kept
        }
    }
}

TEST(Verificator, AnswersStayForItsLife) {
    test::TempFolder folder;
    const std::string file = folder.File("present.txt", "x");
    // The default constructor asks the real file system.
    TCachedFileVerificator verificator;
    EXPECT_TRUE(verificator.Exists(file));
    EXPECT_TRUE(verificator.Exists(folder.Path())); // folders count too
    EXPECT_FALSE(verificator.Exists(folder / "absent.txt"));
    ASSERT_TRUE(platform::RemoveFile(file));
    folder.File("absent.txt");
    EXPECT_TRUE(verificator.Exists(file)); // remembered, not asked again
    EXPECT_FALSE(verificator.Exists(folder / "absent.txt"));
    // After the file is removed and the other created, fresh verificators see the new state while
    // the old one keeps its answers.
    EXPECT_TRUE(TCachedFileVerificator().Exists(folder / "absent.txt"));
    EXPECT_FALSE(TCachedFileVerificator().Exists(file));
}

TEST(Verificator, CleanPath) {
    EXPECT_EQ(TCachedFileVerificator::CleanPath(" C:\\x.exe\" -y"), "C:\\x.exe");
    EXPECT_EQ(TCachedFileVerificator::CleanPath("C:\\x/y"), "C:\\x");
    // A path starting with two backslashes cleans to an empty text.
    EXPECT_EQ(TCachedFileVerificator::CleanPath("\\\\server\\share"), "");
}

} // namespace
} // namespace tq
