// scan, fix and backups restore by the Windows program against the real registry of the
// test's Wine prefix, with the real regedit restoring: every value kind and Unicode names
// come back exactly, a moved file's value is rewritten, and only the listed rows change.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CliProcess.h"
#include "files/FileFunctions.h"
#include "registry/FastRegistry.h"
#include "registry/RegStringData.h"
#include "registry/RegistryPaths.h"
#include "registry/RegistryStores.h"
#include "support/RegistryTree.h"

namespace tq {
namespace {

using namespace std::string_view_literals;

constexpr const char* kUserKey = "HKEY_CURRENT_USER\\Software\\TavenquistFixTest";
constexpr const char* kUninstallKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\"
                                      "CurrentVersion\\Uninstall\\TavenquistFixTest";
// A 32-bit program's entry, in the registry view 64-bit Windows keeps for those: removed
// and restored there, never in the 64-bit view (kUninstallKey32In64).
constexpr const char* kUninstallKey32 = "HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Microsoft\\"
                                        "Windows\\CurrentVersion\\Uninstall\\TavenquistFixTest32";
constexpr const char* kUninstallKey32In64 = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\"
                                            "CurrentVersion\\Uninstall\\TavenquistFixTest32";
constexpr const char* kMovedName = "tavenquistmoved.exe";

// A REG_SZ or REG_EXPAND_SZ value's bytes as the registry holds them: the text in UTF-16LE
// and its terminating NUL.
RegBytes Sz(const std::string& text) {
    RegBytes bytes = RegStringFromUtf8(text);
    AppendRegNul(bytes);
    return bytes;
}

std::string MovedFolder() {
    return platform::WindowsFolder() + "\\TavenquistFixTest";
}

void RemoveSeeded() {
    TFastRegistry registry;
    for (const char* key : {kUserKey, kUninstallKey, kUninstallKey32, kUninstallKey32In64}) {
        const std::string path(key);
        const size_t slash = path.find('\\');
        registry.SetRootKey(RootKeyFromText(path.substr(0, slash)));
        registry.DeleteKey(path.substr(slash));
    }
    DeleteFolderTree(MovedFolder());
}

class FixWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::IsWindowsBuild()) GTEST_SKIP() << "needs the system registry (Windows build)";
        RemoveSeeded();
    }
    void TearDown() override {
        if (test::IsWindowsBuild()) RemoveSeeded();
    }
};

TEST_F(FixWineTest, ScanFixRestoreComesBackExactlyThroughRegedit) {
    const std::shared_ptr<RegistryStore> store = DefaultRegistryStore();
    test::TempFolder files;
    ASSERT_EQ(files.Path().rfind("C:\\", 0), 0u) << files.Path();
    const std::string present = files.File("present.exe", "x");
    const std::string missing = files / "missing.exe";
    // The moved file now lives in a folder below the Windows folder, where Fix looks.
    ASSERT_TRUE(platform::MakeDirectory(MovedFolder()));
    const std::string movedTo = MovedFolder() + "\\" + kMovedName;
    ASSERT_TRUE(platform::WriteWholeFile(movedTo, "x"));

    // An uninstall entry whose program is gone, holding every value kind and Unicode keys.
    test::SeedScratchTree(store, kUninstallKey);
    test::SeedValues(store, kUninstallKey,
                     {{"UninstallString", kRegSz, Sz("\"" + files / "uninst.exe" + "\" /x")}});
    test::SeedValues(store, kUserKey,
                     {
                         {"Gone", kRegSz, Sz(missing)},
                         {"Ünïcødé ключ 键", kRegExpandSz, Sz(missing + " /q")},
                         {"Moved", kRegSz, Sz("\"" + files / kMovedName + "\" -start")},
                         {"Fine", kRegSz, Sz(present)},
                         {"Count", kRegDword, RegBytes{0xFF, 0xFF, 0xFF, 0xFF}},
                     });
    test::SeedValues(store, kUninstallKey32,
                     {{"UninstallString", kRegSz, Sz(files / "uninst32.exe")}});
    const test::TTreeState uninstallBefore = test::WalkTree(store, kUninstallKey);
    const test::TTreeState uninstall32Before = test::WalkTree(store, kUninstallKey32);
    const test::TTreeState userBefore = test::WalkTree(store, kUserKey);
    ASSERT_FALSE(uninstallBefore.empty());

    test::CliProgram cli;
    const std::vector<std::string> scope = {"--section", "4", "--section", "6"};
    std::vector<std::string> args = {"scan", "--format", "tsv"};
    args.insert(args.end(), scope.begin(), scope.end());
    test::CliResult scan = cli.Run(args);
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    std::string rows;
    for (const std::string& line : scan.Lines())
        if (line.find("TavenquistFixTest\t") != std::string::npos ||
            line.find("TavenquistFixTest32\t") != std::string::npos)
            rows += line + "\r\n";
    EXPECT_EQ(rows.find("\tFine\t"), std::string::npos) << rows;
    const std::string rowsFile = files.File("rows.tsv", rows);

    args = {"fix", "--rows", rowsFile, "--description", "Wine round trip"};
    args.insert(args.end(), scope.begin(), scope.end());
    test::CliResult fix = cli.Run(args);
    ASSERT_EQ(fix.exitCode, 0) << fix.out << fix.err;
    const std::vector<std::string> lines = fix.Lines();
    for (const std::string& expected : std::vector<std::string>{
             "removed | " + std::string(kUninstallKey) + " | (whole key)",
             "removed | " + std::string(kUninstallKey32) + " | (whole key)",
             "removed | " + std::string(kUserKey) + " | Gone",
             "removed | " + std::string(kUserKey) + " | Ünïcødé ключ 键",
             "repaired | " + std::string(kUserKey) + " | Moved",
             "Repaired references: 1",
             "Removed items: 4",
             // Wine's System Restore makes no point; Fix goes on with its own backup.
             "System Restore point: unavailable: Wine has no System Restore",
         })
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n"
                                                                                << fix.out;

    EXPECT_FALSE(test::KeyExists(store, kUninstallKey));
    EXPECT_FALSE(test::KeyExists(store, kUninstallKey32));
    test::TTreeState user = test::WalkTree(store, kUserKey);
    EXPECT_EQ(user[""].count("Gone"), 0u);
    EXPECT_EQ(user[""].count("Ünïcødé ключ 键"), 0u);
    EXPECT_EQ(user[""]["Moved"], (test::TValueState{kRegSz, Sz("\"" + movedTo + "\" -start")}));
    EXPECT_EQ(user[""]["Fine"], userBefore.at("").at("Fine"));

    test::CliResult list = cli.Run({"backups", "list"});
    ASSERT_EQ(list.Lines().size(), 1u) << list.out;
    const std::string id = list.Lines()[0].substr(0, list.Lines()[0].find('\t'));
    EXPECT_NE(list.Lines()[0].find("\tWine round trip"), std::string::npos) << list.out;
    test::CliResult restore = cli.Run({"backups", "restore", id});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;

    EXPECT_EQ(test::WalkTree(store, kUninstallKey), uninstallBefore);
    EXPECT_EQ(test::WalkTree(store, kUninstallKey32), uninstall32Before);
    EXPECT_FALSE(test::KeyExists(store, kUninstallKey32In64));
    EXPECT_EQ(test::WalkTree(store, kUserKey), userBefore);
}

// Turned off, by the setting or for one run, nothing is asked and the summary says so; the
// fix itself is the same.
TEST_F(FixWineTest, ARestorePointTurnedOffIsNotAskedFor) {
    struct Case {
        const char* name;
        const char* settings; // Data\Settings.dat, or null for none
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {"setting", "[Fix]\r\nRestorePoint=0\r\n", {}},
        {"option", nullptr, {"--no-restore-point"}},
    };
    const std::shared_ptr<RegistryStore> store = DefaultRegistryStore();
    for (const Case& c : cases) {
        test::SeedValues(store, kUserKey,
                         {{"Gone", kRegSz, Sz("C:\\TavenquistMissing\\gone.exe")}});
        test::CliProgram cli;
        if (c.settings) {
            ASSERT_TRUE(platform::MakeDirectory(cli.Folder().Path() + "Data"));
            ASSERT_TRUE(
                platform::WriteWholeFile(cli.Folder().Path() + "Data\\Settings.dat", c.settings));
        }
        // Only this test's own key: the window tests seed stale values of their own in the
        // same registry, maybe at the same time.
        std::vector<std::string> args = {"fix", "--all", "--root", kUserKey};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const test::CliResult fix = cli.Run(args);
        const std::vector<std::string> lines = fix.Lines();
        const auto has = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        EXPECT_TRUE(has("removed | " + std::string(kUserKey) + " | Gone")) << c.name << fix.out;
        EXPECT_TRUE(has("System Restore point: not asked for (turned off)")) << c.name << fix.out;
        EXPECT_EQ(test::WalkTree(store, kUserKey)[""].count("Gone"), 0u) << c.name;
    }
}

} // namespace
} // namespace tq
