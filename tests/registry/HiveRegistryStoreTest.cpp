// The store over hive files (Linux build): what it reads, where it mounts it, and how it
// writes changes back.
#if __has_include(<hivex.h>)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "registry/FastRegistry.h"
#include "registry/hive/HiveRegistryStore.h"
#include "support/HiveFixture.h"
#include "support/TempFolder.h"

namespace tq::test {
namespace {

const std::string kSid = "S-1-5-21-1-2-3-1001";

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HiveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 20000 bytes are over 16 KB (16384), so the Blob value below has to come back from a
        // big-data record; both the read and the write tests compare against this member.
        big_.assign(20000, 0x5A);
        // The SOFTWARE hive holds a value with the non-standard type 0xFFFF0011, a default value
        // named by the empty string, and a Classes branch that HKEY_CLASSES_ROOT later merges with
        // the user's.
        ASSERT_TRUE(WriteHive(Host("SOFTWARE"),
                              {{"Vendor\\App",
                                {{"Path", 2, HiveText("%ProgramFiles%\\App\\app.exe")},
                                 {"", 1, HiveText("default")},
                                 {"Odd", 0xFFFF0011, {1, 2, 3}}}},
                               {"Vendor\\Big", {{"Blob", 3, big_}, {"Small", 4, HiveDword(7)}}},
                               {"Classes\\txtfile", {{"", 1, HiveText("Text Document")}}},
                               {"Classes\\.txt", {{"", 1, HiveText("txtfile")}}}}));
        // Select\Current is 2, so CurrentControlSet must resolve to ControlSet002: Services\New is
        // found through it and Services\Old, which only ControlSet001 has, is not.
        ASSERT_TRUE(WriteHive(Host("SYSTEM"),
                              {{"Select", {{"Current", 4, HiveDword(2)}}},
                               {"ControlSet001\\Services\\Old", {}},
                               {"ControlSet002\\Services\\New", {{"Start", 4, HiveDword(3)}}}}));
        ASSERT_TRUE(WriteHive(Host("NTUSER.DAT"), {{"Software\\Vendor", {}}}));
        // The user's classes give .txt the default "userfile", which must hide the machine's
        // "txtfile" when HKEY_CLASSES_ROOT is read.
        ASSERT_TRUE(WriteHive(Host("UsrClass.dat"),
                              {{".txt", {{"", 1, HiveText("userfile")}}}, {"userfile", {}}}));
    }

    std::string Host(std::string_view name) const { return HostPathOf(folder_ / name).string(); }

    // Mounts all four fixture hives, each under its own root and name, then sets the current user
    // to kSid, so that HKEY_CURRENT_USER resolves to the NTUSER.DAT mount. Mount failures are
    // EXPECTs, not ASSERTs, so the store is returned even when a mount fails.
    std::shared_ptr<HiveRegistryStore> Mounted() {
        auto store = std::make_shared<HiveRegistryStore>();
        std::string error;
        EXPECT_TRUE(store->Mount(Host("SOFTWARE"), kHKeyLocalMachine, "SOFTWARE", error)) << error;
        EXPECT_TRUE(store->Mount(Host("SYSTEM"), kHKeyLocalMachine, "SYSTEM", error)) << error;
        // The user's classes hive is mounted under kSid with the "_Classes" suffix; the
        // MountsWhereWindowsDoes cases reach it both through HKEY_USERS and through
        // HKEY_CLASSES_ROOT.
        EXPECT_TRUE(store->Mount(Host("NTUSER.DAT"), kHKeyUsers, kSid, error)) << error;
        EXPECT_TRUE(store->Mount(Host("UsrClass.dat"), kHKeyUsers, kSid + "_Classes", error))
            << error;
        store->SetCurrentUser(kSid);
        return store;
    }

    TempFolder folder_;
    std::vector<std::uint8_t> big_;
};

TEST_F(HiveStoreTest, ReadsValuesAsTheHiveHoldsThem) {
    auto store = Mounted();
    TFastRegistry reg(store);
    // The path is given as "vendor\\APP" and the case below asks for "odd", so key and value
    // lookups must ignore case.
    ASSERT_TRUE(reg.OpenKeyReadOnly("HKEY_LOCAL_MACHINE\\SOFTWARE\\vendor\\APP"));
    struct Case {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    } cases[] = {{"Path", 2, HiveText("%ProgramFiles%\\App\\app.exe")},
                 {"", 1, HiveText("default")},
                 {"odd", 0xFFFF0011, {1, 2, 3}}};
    for (const Case& c : cases) {
        std::uint32_t type = 0;
        RegBytes data;
        EXPECT_TRUE(reg.GetValueExact(c.name, type, data)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    // Data over 16 KB (big-data records) come back whole.
    ASSERT_TRUE(reg.OpenKeyReadOnly("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Big"));
    std::uint32_t type = 0;
    RegBytes data;
    EXPECT_TRUE(reg.GetValueExact("Blob", type, data));
    EXPECT_EQ(data, big_);
    // The last write time the hive file holds for the key.
    ASSERT_TRUE(reg.OpenKeyReadOnly("HKEY_LOCAL_MACHINE\\SOFTWARE"));
    TRegKeyInfo info;
    ASSERT_TRUE(reg.GetKeyInfo(info));
    // kHiveFixtureRootTime is the time WriteHive stamps on the root key; GetKeyInfo must report it
    // rather than the time of mounting.
    EXPECT_EQ(info.LastWriteTime, kHiveFixtureRootTime);
}

TEST_F(HiveStoreTest, MountsWhereWindowsDoes) {
    auto store = Mounted();
    struct Case {
        const char* key;
        bool exists;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\New", true}, // Select\Current
        {"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Old", false},
        {"HKEY_CURRENT_USER\\Software\\Vendor", true},
        {"HKEY_USERS\\S-1-5-21-1-2-3-1001\\Software\\Classes\\userfile", true},
        {"HKEY_CLASSES_ROOT\\userfile", true}, // the user's classes
        {"HKEY_CLASSES_ROOT\\txtfile", true},  // the machine's
        {"HKEY_CLASSES_ROOT\\Vendor", false},
    };
    // Each case gets a fresh TFastRegistry, so a failed open leaves no current key behind for the
    // next case.
    for (const Case& c : cases) {
        TFastRegistry reg(store);
        EXPECT_EQ(reg.OpenKeyReadOnly(c.key), c.exists) << c.key;
    }
    // The user's key hides the machine's values.
    TFastRegistry txt(store);
    ASSERT_TRUE(txt.OpenKeyReadOnly("HKEY_CLASSES_ROOT\\.txt"));
    EXPECT_EQ(txt.ReadString(""), "userfile");
    // Both layers listed once each; links never listed.
    TFastRegistry classes(store);
    ASSERT_TRUE(classes.OpenKeyReadOnly("HKEY_CLASSES_ROOT"));
    std::vector<std::string> names;
    classes.GetKeyNames(names);
    // .txt exists in both layers but appears once, and the result is sorted.
    EXPECT_EQ(names, (std::vector<std::string>{".txt", "txtfile", "userfile"}));
    TFastRegistry system(store);
    ASSERT_TRUE(system.OpenKeyReadOnly("HKEY_LOCAL_MACHINE\\SYSTEM"));
    // The same vector is reused; the exact expectation shows that GetKeyNames replaces its
    // contents. CurrentControlSet is not listed because it is a link.
    system.GetKeyNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ControlSet001", "ControlSet002", "Select"}));
}

// Without AllowChanges, DeleteValue fails, and Commit still succeeds with no errors because
// nothing has changed.
TEST_F(HiveStoreTest, RefusesChangesUntilAllowed) {
    auto store = Mounted();
    TFastRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App", false));
    EXPECT_FALSE(reg.DeleteValue("Path"));
    std::vector<std::string> errors;
    EXPECT_TRUE(store->Commit(errors));
    EXPECT_TRUE(errors.empty());
}

TEST_F(HiveStoreTest, WritesChangesBackAndCopiesFirst) {
    const std::string before = ReadBytes(Host("SOFTWARE"));
    auto store = Mounted();
    std::vector<std::string> copied;
    // The callback runs for a hive before that hive's first change and is given the hive's mount
    // path; returning true lets the change go ahead.
    store->AllowChanges([&](const HiveRegistryStore::Hive& hive, std::string&) {
        copied.push_back(hive.mountPath);
        return true;
    });
    {
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App", false));
        EXPECT_TRUE(reg.DeleteValue("Path"));
        reg.WriteString("New", "C:\\x.exe");
        // A key holding a value over 16 KB cannot have its values written again.
        ASSERT_TRUE(reg.OpenKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Big", false));
        // Deleting Small is refused because its key also holds Blob, which is over 16 KB; the
        // refusal is recorded once in Refusals.
        EXPECT_FALSE(reg.DeleteValue("Small"));
        EXPECT_EQ(store->Refusals().size(), 1u);
        TFastRegistry classes(store);
        // Deleting through HKEY_CLASSES_ROOT lands in the user's classes hive, since only that
        // hive holds userfile.
        classes.SetRootKey(kHKeyClassesRoot);
        EXPECT_TRUE(classes.DeleteKey("userfile"));
    }
    // Only the hives that changed are copied, in the order of their first change; SYSTEM and
    // NTUSER.DAT are untouched, so they do not appear.
    EXPECT_EQ(copied, (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\SOFTWARE",
                                                "HKEY_USERS\\" + kSid + "_Classes"}));
    std::vector<std::string> errors;
    EXPECT_TRUE(store->Commit(errors)) << (errors.empty() ? "" : errors.front());
    EXPECT_NE(ReadBytes(Host("SOFTWARE")), before);

    // A second store mounts the rewritten files, so the checks below read what Commit actually
    // wrote to disk.
    auto again = Mounted();
    TFastRegistry reg(again);
    ASSERT_TRUE(reg.OpenKeyReadOnly("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App"));
    EXPECT_FALSE(reg.ValueExists("Path"));
    EXPECT_EQ(reg.ReadString("New"), "C:\\x.exe");
    std::uint32_t type = 0;
    RegBytes data;
    // A value of a non-standard type that was never touched keeps its type and bytes when its key
    // is written back.
    EXPECT_TRUE(reg.GetValueExact("Odd", type, data));
    EXPECT_EQ(type, 0xFFFF0011u);
    EXPECT_EQ(data, (RegBytes{1, 2, 3}));
    ASSERT_TRUE(reg.OpenKeyReadOnly("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Big"));
    EXPECT_TRUE(reg.ValueExists("Small"));
    EXPECT_FALSE(reg.OpenKeyReadOnly("HKEY_CLASSES_ROOT\\userfile"));
}

TEST_F(HiveStoreTest, AFailedCommitLeavesTheHiveFile) {
    const std::string before = ReadBytes(Host("SOFTWARE"));
    auto store = Mounted();
    // Changes are allowed with an empty callback, so no copying step runs before them.
    store->AllowChanges({});
    TFastRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App", false));
    EXPECT_TRUE(reg.DeleteValue("Path"));
    std::vector<std::string> errors;
    // The second argument to Commit returns false, which makes the commit fail with exactly one
    // error, leave the hive file byte-for-byte the same and leave no "-new" side file behind.
    EXPECT_FALSE(store->Commit(errors, [] { return false; }));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReadBytes(Host("SOFTWARE")), before);
    EXPECT_FALSE(std::filesystem::exists(Host("SOFTWARE.tavenquist-new")));
}

TEST_F(HiveStoreTest, TellsADirtyHive) {
    ASSERT_TRUE(WriteEmptyHive(Host("DIRTY"), 2));
    struct Case {
        const char* file;
        bool dirty;
    } cases[] = {{"DIRTY", true}, {"SYSTEM", false}};
    for (const Case& c : cases) {
        std::string error;
        // Both the dirty and the clean answer come back without an error message.
        EXPECT_EQ(IsDirtyHive(Host(c.file), error), c.dirty) << c.file;
        EXPECT_EQ(error, "");
    }
}

} // namespace
} // namespace tq::test

#endif
