// scan, fix and backups restore by the Windows program against the real registry of the
// test's Wine prefix, with the real regedit restoring: names that differ only in blanks,
// string data that is not clean UTF-16, and a backup made from exported files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CliProcess.h"
#include "registry/FastRegistry.h"
#include "registry/RegStringData.h"
#include "registry/RegistryPaths.h"
#include "registry/RegistryStores.h"
#include "support/RegistryTree.h"
#include "support/TestText.h"

namespace tq {
namespace {

using namespace std::string_view_literals;

constexpr const char* kUserKey = "HKEY_CURRENT_USER\\Software\\TavenquistExactWine";
constexpr const char* kVendor = "HKEY_CURRENT_USER\\Software\\TavenquistVendorx";

// String data of a path: the registry's bytes, with the terminator.
RegBytes Sz(const std::string& text) {
    RegBytes bytes = RegStringFromUtf8(text);
    AppendRegNul(bytes);
    return bytes;
}

void RemoveSeeded() {
    TFastRegistry registry;
    registry.SetRootKey(kHKeyCurrentUser);
    for (const char* key : {kUserKey, kVendor})
        registry.DeleteKey(std::string(key).substr(std::string_view("HKEY_CURRENT_USER").size()));
    registry.DeleteKey(std::string("\\Software\\TavenquistVendorx "));
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class FixExactWineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::IsWindowsBuild()) GTEST_SKIP() << "needs the system registry (Windows build)";
        RemoveSeeded();
    }
    void TearDown() override {
        if (test::IsWindowsBuild()) RemoveSeeded();
    }

    // The scan's TSV rows whose exact key holds one of the texts, as a rows file.
    std::string RowsFile(const std::vector<std::string>& scope,
                         const std::vector<std::string>& texts) {
        std::vector<std::string> args = {"scan", "--format", "tsv"};
        args.insert(args.end(), scope.begin(), scope.end());
        test::CliResult scan = cli_.Run(args);
        EXPECT_EQ(scan.exitCode, 0) << scan.err;
        std::string rows;
        for (const std::string& line : scan.Lines()) {
            // Field 6 is the exact key.
            size_t at = 0;
            for (int i = 0; i < 5 && at != std::string::npos; ++i) {
                at = line.find('\t', at);
                if (at != std::string::npos) ++at;
            }
            if (at == std::string::npos) continue;
            const std::string exactKey = line.substr(at, line.find('\t', at) - at);
            for (const std::string& text : texts)
                if (exactKey.find(text) != std::string::npos) {
                    rows += line + "\r\n";
                    break;
                }
        }
        return files_.File("rows.tsv", rows);
    }

    std::string OnlyBackupId() {
        test::CliResult list = cli_.Run({"backups", "list"});
        EXPECT_EQ(list.Lines().size(), 1u) << list.out;
        return list.Lines().empty() ? "" : list.Lines()[0].substr(0, list.Lines()[0].find('\t'));
    }

    std::shared_ptr<RegistryStore> store_ = DefaultRegistryStore();
    test::CliProgram cli_;
    test::TempFolder files_;
};

// A stale value "Name " beside the live "Name", a stale " " beside the live default value,
// a value found in a key "Blank " beside a key "Blank", and an empty vendor key
// "TavenquistVendorx " beside the live "TavenquistVendorx": fix removes the stale ones
// only, and regedit's restore brings back exactly what went.
TEST_F(FixExactWineTest, NamesThatDifferOnlyInBlanksRoundTripThroughRegedit) {
    const std::string present = files_.File("present.exe", "x");
    const std::string missing = files_ / "missing.exe";
    const std::string user(kUserKey);
    test::SeedValues(store_, user,
                     {{"Name", kRegSz, Sz(present)},
                      {"Name ", kRegSz, Sz(missing)},
                      {"", kRegSz, Sz(present)},
                      {" ", kRegSz, Sz(missing)},
                      {"Keep", kRegDword, RegBytes{1, 0, 0, 0}}});
    test::SeedValues(store_, user + "\\Blank", {{"v", kRegSz, Sz(present)}});
    test::SeedValues(store_, user + "\\Blank ", {{"v", kRegSz, Sz(missing)}});
    test::SeedValues(store_, kVendor, {{"keep", kRegDword, RegBytes{1, 0, 0, 0}}});
    test::SeedValues(store_, std::string(kVendor) + " ", {});
    const test::TTreeState userBefore = test::WalkTree(store_, user);
    const test::TTreeState vendorBefore = test::WalkTree(store_, kVendor);

    const std::vector<std::string> scope = {"--section", "4", "--section", "10"};
    const std::string rows = RowsFile(scope, {"TavenquistExactWine", "TavenquistVendorx"});
    std::vector<std::string> args = {"fix", "--rows", rows, "--description", "blanks"};
    args.insert(args.end(), scope.begin(), scope.end());
    test::CliResult fix = cli_.Run(args);
    ASSERT_EQ(fix.exitCode, 0) << fix.out << fix.err;
    const std::vector<std::string> lines = fix.Lines();
    for (const std::string& expected : {
             "removed | " + user + " | Name",
             "removed | " + user + " | @",
             "removed | " + user + "\\Blank | v",
             "removed | " + std::string(kVendor) + " | (whole key)",
         })
        EXPECT_TRUE(HasLine(lines, expected)) << expected << "\n" << fix.out;

    // The stale ones are gone, their neighbours are untouched.
    test::TTreeState expected = userBefore;
    expected[""].erase("Name ");
    expected[""].erase(" ");
    expected["Blank "].erase("v");
    test::ExpectSameTree(test::WalkTree(store_, user), expected);
    test::ExpectSameTree(test::WalkTree(store_, kVendor), vendorBefore);
    EXPECT_FALSE(test::KeyExists(store_, std::string(kVendor) + " "));

    test::CliResult restore = cli_.Run({"backups", "restore", OnlyBackupId()});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    test::ExpectSameTree(test::WalkTree(store_, user), userBefore);
    test::ExpectSameTree(test::WalkTree(store_, kVendor), vendorBefore);
    EXPECT_TRUE(test::KeyExists(store_, std::string(kVendor) + " "));
}

// String values of missing files whose data is not clean UTF-16 (an odd length, a lone
// surrogate, no terminator) are removed and come back through regedit byte for byte, but
// for the NUL regedit appends to data without one.
TEST_F(FixExactWineTest, RawStringBytesRoundTripThroughRegedit) {
    const std::string user(kUserKey);
    RegBytes odd = Sz(files_ / "odd.exe");
    odd.push_back(0x7A);
    RegBytes lone = RegStringFromUtf8(files_ / "lone");
    lone.insert(lone.end(), {0x00, 0xD8});
    const RegBytes rest = Sz(".exe");
    lone.insert(lone.end(), rest.begin(), rest.end());
    RegBytes noNul = RegStringFromUtf8(files_ / "nonul.exe");
    RegBytes multi = RegStringFromUtf8(files_ / "multi.exe" + std::string("\0b", 2));
    const std::vector<test::TSeedValue> values = {
        {"Odd", kRegSz, odd},
        {"Lone", kRegExpandSz, lone},
        {"NoNul", kRegSz, noNul},
        {"MultiNoEnd", kRegMultiSz, multi},
    };
    test::SeedValues(store_, user + "\\Raw", values);
    const test::TTreeState before = test::WalkTree(store_, user);

    const std::vector<std::string> scope = {"--section", "4"};
    const std::string rows = RowsFile(scope, {"TavenquistExactWine"});
    std::vector<std::string> args = {"fix", "--rows", rows};
    args.insert(args.end(), scope.begin(), scope.end());
    test::CliResult fix = cli_.Run(args);
    ASSERT_EQ(fix.exitCode, 0) << fix.out << fix.err;
    for (const test::TSeedValue& v : values)
        EXPECT_TRUE(HasLine(fix.Lines(), "removed | " + user + "\\Raw | " + v.name))
            << v.name << "\n"
            << fix.out;
    EXPECT_TRUE(test::WalkTree(store_, user + "\\Raw")[""].empty());

    test::CliResult restore = cli_.Run({"backups", "restore", OnlyBackupId()});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    test::TTreeState expected = before;
    for (const test::TSeedValue& v : test::AsRegeditImports(values))
        expected["Raw"][v.name] = {v.type, v.data};
    test::ExpectSameTree(test::WalkTree(store_, user), expected);
}

// A backup of a registry loaded from exported files is not imported into the live registry
// unless asked for; asked for, it is.
TEST_F(FixExactWineTest, AnOfflineBackupIsRefusedByRestore) {
    const std::string reg =
        files_.File("offline.reg", "Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_CURRENT_USER\\Software\\TavenquistExactWine\\Offline]\r\n"
                                   "\"Gone\"=\"" +
                                       test::RegEscaped(files_ / "gone.exe") + "\"\r\n");
    test::CliResult fix = cli_.Run({"fix", "--all", "--registry", reg, "--section", "4"});
    ASSERT_EQ(fix.exitCode, 0) << fix.out << fix.err;
    const std::string id = OnlyBackupId();
    EXPECT_FALSE(test::KeyExists(store_, std::string(kUserKey) + "\\Offline"));

    test::CliResult refused = cli_.Run({"backups", "restore", id});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--allow-offline"), std::string::npos) << refused.err;
    EXPECT_FALSE(test::KeyExists(store_, std::string(kUserKey) + "\\Offline"));

    test::CliResult asked = cli_.Run({"backups", "restore", "--allow-offline", id});
    EXPECT_EQ(asked.exitCode, 0) << asked.err;
    EXPECT_TRUE(test::KeyExists(store_, std::string(kUserKey) + "\\Offline"));
}

} // namespace
} // namespace tq
