// Shared Tools and Applications sections over a memory registry pointing into a real
// temporary folder that holds present.dll.

#include "SectionFixture.h"

#include "scan/sections/SharedToolsApps.h"

namespace tq {
namespace {

const std::string kShared = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\";
const std::string kApps = "HKEY_CLASSES_ROOT\\Applications\\";

class SharedToolsAppsTest : public test::SectionTest {
protected:
    // SetUp runs before each test and creates present.dll in the temporary folder, so
    // {T}present.dll names an existing file while gone.dll, gone2.dll, deep-gone.dll and
    // named-gone.dll do not.
    void SetUp() override { folder_.File("present.dll", "x"); }
};

// Deep is expected at the component key one level below Shared Tools, although its only path sits
// two levels further down in Deep\A\B. ByName shows that a path given as a value name counts like
// one given as value data.
TEST_F(SharedToolsAppsTest, SharedToolsComponentsWhoseEveryPathIsMissing) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Shared Tools\Live]
"Path"="{T}present.dll"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Shared Tools\Gone]
"Path"="{T}gone.dll"
"Other"="{T}gone2.dll"
"Version"="1.0"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Shared Tools\Mixed]
"Path"="{T}gone.dll"
"Help"="{T}present.dll"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Shared Tools\NoPaths]
"Version"="1.0"
"Name"="Tool"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Shared Tools\Deep\A\B]
"Path"="{T}deep-gone.dll"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Shared Tools\ByName]
"{T}named-gone.dll"=dword:00000001
)");
    test::TScanRecord record = Run(14);
    // Not: an existing path, one missing and one existing path, no path-like strings.
    EXPECT_EQ(WholeKeys(record),
              (std::vector<std::string>{kShared + "ByName", kShared + "Deep", kShared + "Gone"}));
    // The assertion comes before front(), so an empty record ends the test instead of reading an
    // element that is not there.
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().SharedToolProblem);
}

TEST_F(SharedToolsAppsTest, CollectFileReferencesSpansTheTreeAndIgnoresTextWithoutPaths) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Shared Tools\Deep]
"Version"="1.0"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Shared Tools\Deep\A\B]
"Path"="{T}deep-gone.dll"
)");
    std::vector<std::string> found;
    TScanOptions options;
    // The callback runs while the scanner is alive, so CollectFileReferences works on a live
    // context. Its result is copied into found and checked only after RunScanner returns.
    options.Section = 0; // no section body: the scanner only lends its analysis
    test::RunScanner(options, test::EnglishCleanerLanguage(), [&](TSectionScanner& scanner) {
        found = CollectFileReferences(scanner.Context(), kHKeyLocalMachine,
                                      "Software\\Microsoft\\Shared Tools\\Deep\\");
        // An empty subkey and a subkey that is not in the registry are both expected to give no
        // references at all.
        EXPECT_TRUE(CollectFileReferences(scanner.Context(), kHKeyLocalMachine, "").empty());
        EXPECT_TRUE(CollectFileReferences(scanner.Context(), kHKeyLocalMachine, "Software\\Nothing")
                        .empty());
    });
    // Exactly one reference is expected: the "1.0" version string in Deep is not taken as a path,
    // and deep-gone.dll is found two levels below the key passed in.
    EXPECT_EQ(found, (std::vector<std::string>{folder_ / "deep-gone.dll"}));
}

TEST_F(SharedToolsAppsTest, ApplicationsKeysWithoutInformation) {
    Load(R"(
[HKEY_CLASSES_ROOT\Applications\Foo.exe]
[HKEY_CLASSES_ROOT\Applications\Lower.exe]
"noopenwith"=""
[HKEY_CLASSES_ROOT\Applications\Two.exe]
"NoOpenWith"=""
"FriendlyAppName"="Two"
[HKEY_CLASSES_ROOT\Applications\Default.exe]
@=""
[HKEY_CLASSES_ROOT\Applications\Shell.exe\shell]
[HKEY_CLASSES_ROOT\Applications\REGEDIT.EXE]
[HKEY_CLASSES_ROOT\Applications\Explorer.exe]
[HKEY_CLASSES_ROOT\Applications\MyLib.DLL.exe]
[HKEY_CLASSES_ROOT\Applications\panel.cpl]
)");
    // Only Foo.exe, which has no values, and Lower.exe, which has nothing but a lower-case
    // noopenwith, are expected. Two.exe with a FriendlyAppName, Default.exe with a default value
    // and Shell.exe with a subkey are not, and neither are REGEDIT.EXE, Explorer.exe,
    // MyLib.DLL.exe or panel.cpl.
    test::TScanRecord record = Run(13);
    // The machine's classes are shown under HKEY_CLASSES_ROOT alone: no twin rows.
    EXPECT_EQ(WholeKeys(record),
              (std::vector<std::string>{kApps + "Foo.exe", kApps + "Lower.exe"}));
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().InvalidEntryProblem);
}

TEST_F(SharedToolsAppsTest, MissingRootKeysEndTheSectionsQuietly) {
    // Nothing is loaded here, so neither root key exists. RunWith still requires each run to
    // finish once without timing out.
    EXPECT_TRUE(Run(13).Items.empty());
    EXPECT_TRUE(Run(14).Items.empty());
}

} // namespace
} // namespace tq
