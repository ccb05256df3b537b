// Root key names, path splitting and the shortened display form of key paths.

#include <gtest/gtest.h>

#include "registry/FastRegistry.h"
#include "registry/RegistryPaths.h"

namespace tq {
namespace {

// The root key table is checked both ways: each handle must give its text, and each non-empty text
// must give the same handle back, count as a root and agree with TFastRegistry's own naming. An
// empty name marks a handle RootKeyToText does not name (performance data, the unassigned
// 0x80000007 and kNoKey), so the reverse checks are skipped for it.
TEST(RegistryPathsTest, ConvertsRootKeysAndNames) {
    struct Case {
        RegKey key;
        const char* name; // RootKeyToText
    };
    const std::vector<Case> cases = {
        {kHKeyClassesRoot, "HKEY_CLASSES_ROOT"},
        {kHKeyCurrentUser, "HKEY_CURRENT_USER"},
        {kHKeyLocalMachine, "HKEY_LOCAL_MACHINE"},
        {kHKeyUsers, "HKEY_USERS"},
        {kHKeyPerformanceData, ""},
        {kHKeyCurrentConfig, "HKEY_CURRENT_CONFIG"},
        {kHKeyDynData, "HKEY_DYN_DATA"},
        {0x80000007u, ""},
        {kNoKey, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RootKeyToText(c.key), c.name);
        if (*c.name) {
            EXPECT_EQ(RootKeyFromText(c.name), c.key);
            EXPECT_TRUE(IsRootKeyText(c.name));
            EXPECT_EQ(TFastRegistry::RootKeyName(c.key), c.name);
        }
    }
    // RootKeyToText gives an empty string for this handle while TFastRegistry::RootKeyName still
    // spells it out, so the two disagree on this handle only.
    EXPECT_EQ(TFastRegistry::RootKeyName(kHKeyPerformanceData), "HKEY_PERFORMANCE_DATA");

    struct TextCase {
        const char* text;
        bool isRoot;
        RegKey key; // RootKeyFromText, HKEY_LOCAL_MACHINE for anything unknown
    };
    // Matching ignores case but not surrounding spaces or extra letters. Short forms such as HKLM
    // and the performance data name are not roots, and every text that is not a root falls back to
    // kHKeyLocalMachine.
    const std::vector<TextCase> texts = {
        {"hkey_current_user", true, kHKeyCurrentUser},
        {"Hkey_Users", true, kHKeyUsers},
        {"", false, kHKeyLocalMachine},
        {"HKLM", false, kHKeyLocalMachine},
        {"HKCU", false, kHKeyLocalMachine},
        {"HKEY_PERFORMANCE_DATA", false, kHKeyLocalMachine},
        {" HKEY_USERS", false, kHKeyLocalMachine},
        {"HKEY_USERSX", false, kHKeyLocalMachine},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsRootKeyText(c.text), c.isRoot);
        EXPECT_EQ(TFastRegistry::IsRootKeyName(c.text), c.isRoot);
        EXPECT_EQ(RootKeyFromText(c.text), c.key);
        EXPECT_EQ(TFastRegistry::RootKeyFromName(c.text), c.key);
    }
}

TEST(RegistryPathsTest, SplitsPaths) {
    struct Case {
        const char* path;
        std::vector<std::string> parts;
    };
    // Empty components from doubled, leading or trailing backslashes are dropped, and an empty
    // drive before ":\" vanishes too. In "A:\b:\c" only the first ":\" splits off a drive, so the
    // later colon stays inside "b:".
    const std::vector<Case> cases = {
        {"", {}},
        {"C:\\Windows\\System32", {"C", "Windows", "System32"}},
        {"HKEY_LOCAL_MACHINE\\Software\\\\Classes", {"HKEY_LOCAL_MACHINE", "Software", "Classes"}},
        {"\\Leading\\Trailing\\", {"Leading", "Trailing"}},
        {":\\Rest", {"Rest"}},
        {"Single", {"Single"}},
        {"A:\\b:\\c", {"A", "b:", "c"}}, // only the first ":\" separates a drive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SplitPath(c.path), c.parts);
    }
    // Bounded: at most 1001 components are taken.
    std::string many;
    // 1200 components go in, so a count of 1001 shows the cut rather than the input's length.
    for (int i = 0; i < 1200; ++i)
        many += "k\\";
    EXPECT_EQ(SplitPath(many).size(), 1001u);
}

TEST(RegistryPathsTest, AbbreviatesKeyPaths) {
    struct Case {
        const char* path;
        bool rootOnly;
        const char* shortened;
    };
    // Whole components found in the abbreviation table are replaced, ignoring case, so
    // SoftwareDistribution and Windowsx stay as they are. Root names become four-letter forms
    // whatever their case, except HKEY_PERFORMANCE_DATA, which stays spelled out. rootOnly limits
    // the shortening to the root. Every non-empty result ends with a backslash, and a path with no
    // root still has its components shortened.
    const std::vector<Case> cases = {
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", false,
         "HKLM\\Soft\\MSoft\\Win\\CurVer\\Run\\"},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", true,
         "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\"},
        {"hkey_users\\.DEFAULT\\Environment", false, "HKUS\\.Def\\Env\\"},
        {"HKEY_CURRENT_CONFIG\\System\\HARDWARE\\default", false, "HKCC\\Sys\\HWare\\Def\\"},
        {"HKEY_CLASSES_ROOT\\SessionInformation", false, "HKCR\\SesInfo\\"},
        {"HKEY_DYN_DATA", false, "HKDD\\"},
        {"HKEY_PERFORMANCE_DATA\\Software", false, "HKEY_PERFORMANCE_DATA\\Soft\\"},
        {"", false, ""},
        {"Software\\Microsoft", false, "Software\\MSoft\\"},
        {"HKEY_CURRENT_USER\\SoftwareDistribution\\Windowsx", false,
         "HKCU\\SoftwareDistribution\\Windowsx\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AbbreviateKeyPath(c.path, c.rootOnly), c.shortened);
    }
}

TEST(RegistryPathsTest, TurnsLineBreaksIntoNuls) {
    struct Case {
        std::string text;
        std::string result;
    };
    // Only CR LF pairs become NULs; a lone CR or LF stays, so "\r\r\n" keeps its first CR and
    // turns the pair into one NUL.
    const std::vector<Case> cases = {
        {"a\r\nb\r\n", std::string("a\0b\0", 4)}, {"a\r\nb", std::string("a\0b", 3)},
        {"a\nb\rc\n\r", "a\nb\rc\n\r"}, // only CR LF pairs
        {"\r\r\n", std::string("\r\0", 2)},       {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MultiStringFromText(c.text), c.result);

    // 10002 pairs give exactly 10000 NULs followed by the last two pairs untouched, so at most
    // 10000 pairs are converted and the rest of the text is kept as it is.
    std::string many;
    for (int i = 0; i < 10002; ++i)
        many += "\r\n";
    std::string converted = MultiStringFromText(many);
    EXPECT_EQ(converted, std::string(10000, '\0') + "\r\n\r\n"); // later pairs stay
}

} // namespace
} // namespace tq
