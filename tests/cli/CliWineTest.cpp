// The Windows program against the real registry of the test's Wine prefix: entries seeded
// with regedit, files created on drive C:, then a scan of HKEY_CLASSES_ROOT and
// HKEY_CURRENT_USER by the console front end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CliProcess.h"
#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "registry/RegFile.h"
#include "support/ScannerRunner.h"
#include "support/TestText.h"

namespace tq {
namespace {

using test::RegEscaped;

// The seeded key under HKEY_CURRENT_USER, whose "Stale" value names a missing file and whose
// "Fine" value names an existing one.
constexpr const char* kUserKey = "Software\\TavenquistCliTest";
// One class whose open command names the missing file and one whose command names the existing
// file.
constexpr const char* kClasses[] = {"TavenquistCliTest.Stale", "TavenquistCliTest.Fine"};

// Deletes the seeded user key and both class keys. The names are given with a leading backslash
// below each root.
void RemoveSeededKeys() {
    TFastRegistry user;
    user.SetRootKey(kHKeyCurrentUser);
    user.DeleteKey(std::string("\\") + kUserKey);
    TFastRegistry classes;
    classes.SetRootKey(kHKeyClassesRoot);
    for (const char* name : kClasses)
        classes.DeleteKey(std::string("\\") + name);
}

class CliWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test so that keys left by an earlier run cannot add rows.
        if (!test::IsWindowsBuild()) GTEST_SKIP() << "needs the system registry (Windows build)";
        RemoveSeededKeys();
    }
    void TearDown() override {
        // gtest still calls TearDown after GTEST_SKIP in SetUp, so the build check is repeated
        // here.
        if (test::IsWindowsBuild()) RemoveSeededKeys();
    }
};

TEST_F(CliWineTest, ReportsEachSeededStaleEntryOnceAndNotTheLiveOnes) {
    test::TempFolder files;
    // The seeded paths must sit on drive C:, where the scan looks them up.
    ASSERT_EQ(files.Path().rfind("C:\\", 0), 0u) << files.Path();
    const std::string present = files.File("present.exe", "x");
    const std::string missing = files / "missing.exe";
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\" +
        std::string(kUserKey) +
        "]\r\n"
        "\"Stale\"=\"" +
        RegEscaped(missing) +
        "\"\r\n"
        "\"Fine\"=\"" +
        RegEscaped(present) +
        "\"\r\n\r\n"
        "[HKEY_CLASSES_ROOT\\TavenquistCliTest.Stale\\shell\\open\\command]\r\n"
        "@=\"\\\"" +
        RegEscaped(missing) +
        "\\\" \\\"%1\\\"\"\r\n\r\n"
        "[HKEY_CLASSES_ROOT\\TavenquistCliTest.Fine\\shell\\open\\command]\r\n"
        "@=\"\\\"" +
        RegEscaped(present) + "\\\" \\\"%1\\\"\"\r\n";
    const std::string regFile = files.File("seed.reg", EncodeRegFileText(text));
    // regedit's /s imports without asking. Exit status 0 is required before the key is checked.
    ASSERT_EQ(platform::RunProgramAndWait(platform::WindowsFolder() + "\\regedit.exe",
                                          "/s \"" + regFile + "\""),
              0);
    {
        // Opening the key proves that the import reached the registry before the scan relies on
        // it.
        TFastRegistry check;
        ASSERT_TRUE(check.OpenKeyReadOnly(std::string("HKEY_CURRENT_USER\\") + kUserKey))
            << "regedit did not import the seed";
    }

    test::CliProgram cli;
    // Without --registry, the scan reads the live registry, in sections 3 and 4.
    test::CliResult result = cli.Run({"scan", "--section", "3", "--section", "4"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> ours;
    // The live registry holds unrelated entries, so only rows naming the seeded keys are kept.
    for (const std::string& line : result.Lines())
        if (line.find("TavenquistCliTest") != std::string::npos) ours.push_back(line);
    std::sort(ours.begin(), ours.end());

    const std::string problem =
        FormatPlaceholders(test::EnglishCleanerLanguage().MissingFileProblem, missing);
    const std::string command = "TavenquistCliTest.Stale\\shell\\open\\command | @ | " + problem;
    const std::string userRow = "\\Software\\TavenquistCliTest | Stale | " + problem;
    // Each item once, under the name the list shows it by: no HKEY_USERS\<SID> or
    // HKEY_LOCAL_MACHINE\Software\Classes rows beside them.
    ASSERT_EQ(ours.size(), 2u) << result.out;
    // In sorted order, "HKEY_CLASSES_ROOT" comes before "HKEY_CURRENT_USER" because 'L' sorts
    // before 'U'.
    EXPECT_EQ(ours[0], "HKEY_CLASSES_ROOT\\" + command);
    EXPECT_EQ(ours[1], "HKEY_CURRENT_USER" + userRow);
}

} // namespace
} // namespace tq
