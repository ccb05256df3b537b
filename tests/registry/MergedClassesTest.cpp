// HKEY_CLASSES_ROOT of the memory store as an offline scan sees it: the machine's classes
// with the current user's over them. Reads, lists, writes and deletions through the merged
// view land where Windows puts them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegFile.h"

namespace tq {
namespace {

constexpr const char* kHives = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Classes\.both]
@="machine"
[HKEY_LOCAL_MACHINE\Software\Classes\.both\shell\open]
@="machine's verb"
[HKEY_LOCAL_MACHINE\Software\Classes\.machine]
[HKEY_CURRENT_USER\Software\Classes\.both]
@="user"
[HKEY_CURRENT_USER\Software\Classes\.both\OpenWithList]
[HKEY_CURRENT_USER\Software\Classes\.user]
@="user's own"
[HKEY_CURRENT_USER\Software\Classes\VirtualStore\MACHINE\SOFTWARE]
)";

class MergedClasses : public ::testing::Test {
protected:
    void SetUp() override {
        RegFileContent content;
        std::string error;
        ASSERT_TRUE(ParseRegText(kHives, "hives", content, error)) << error;
        ASSERT_TRUE(ApplyRegContent(*store_, content, error)) << error;
        store_->SetMergedClassesRoot(true);
    }

    std::vector<std::string> Names(const std::string& rooted) {
        TFastRegistry reg(store_);
        std::vector<std::string> names;
        if (reg.OpenKeyReadOnly(rooted)) reg.GetKeyNames(names);
        return names;
    }
    std::string Default(const std::string& rooted) {
        TFastRegistry reg(store_);
        return reg.OpenKeyReadOnly(rooted) ? reg.ReadString("@") : "(no key)";
    }
    bool Exists(const std::string& rooted) {
        TFastRegistry reg(store_);
        return reg.OpenKeyReadOnly(rooted);
    }

    std::shared_ptr<MemoryRegistryStore> store_ = std::make_shared<MemoryRegistryStore>();
};

TEST_F(MergedClasses, AKeyOfBothHivesIsTheUsersWithTheSubkeysOfBoth) {
    EXPECT_EQ(Names("HKEY_CLASSES_ROOT"),
              (std::vector<std::string>{".both", ".machine", ".user", "VirtualStore"}));
    EXPECT_EQ(Default("HKEY_CLASSES_ROOT\\.both"), "user");
    EXPECT_EQ(Default("HKEY_CLASSES_ROOT\\.user"), "user's own");
    EXPECT_EQ(Names("HKEY_CLASSES_ROOT\\.both"),
              (std::vector<std::string>{"OpenWithList", "shell"}));
    // Below a key of both, a key only the machine has is the machine's.
    EXPECT_EQ(Default("HKEY_CLASSES_ROOT\\.both\\shell\\open"), "machine's verb");
    TFastRegistry reg(store_);
    ASSERT_TRUE(reg.OpenKeyReadOnly("HKEY_CLASSES_ROOT\\.both"));
    TRegKeyInfo info;
    ASSERT_TRUE(reg.GetKeyInfo(info));
    EXPECT_EQ(info.NumSubKeys, 2u);
    EXPECT_TRUE(reg.HasSubKeys());
    // The hives themselves are as loaded.
    EXPECT_EQ(Names("HKEY_LOCAL_MACHINE\\Software\\Classes"),
              (std::vector<std::string>{".both", ".machine"}));
    EXPECT_EQ(Default("HKEY_LOCAL_MACHINE\\Software\\Classes\\.both"), "machine");
}

TEST_F(MergedClasses, WritesAndDeletionsLandInTheHiveThatHoldsTheKey) {
    {
        TFastRegistry reg(store_);
        ASSERT_TRUE(reg.OpenKey("HKEY_CLASSES_ROOT\\.user", false));
        reg.WriteString("Written", "x");
        reg.CloseKey();
        // A key neither hive has is made in the machine's classes.
        ASSERT_TRUE(reg.OpenKey("HKEY_CLASSES_ROOT\\.new\\shell", true));
        reg.CloseKey();
        // Below a key only the user has, in the user's.
        ASSERT_TRUE(reg.OpenKey("HKEY_CLASSES_ROOT\\.user\\shell", true));
    }
    TFastRegistry reg(store_);
    ASSERT_TRUE(reg.OpenKeyReadOnly("HKEY_CURRENT_USER\\Software\\Classes\\.user"));
    EXPECT_EQ(reg.ReadString("Written"), "x");
    EXPECT_TRUE(Exists("HKEY_LOCAL_MACHINE\\Software\\Classes\\.new\\shell"));
    EXPECT_TRUE(Exists("HKEY_CURRENT_USER\\Software\\Classes\\.user\\shell"));
    EXPECT_EQ(Names("HKEY_CLASSES_ROOT"),
              (std::vector<std::string>{".both", ".machine", ".new", ".user", "VirtualStore"}));

    // Deleting the merged key's tree takes every key it shows, the user's key itself first:
    // the machine's then shows through, until it goes too.
    reg.CloseKey();
    reg.SetRootKey(kHKeyClassesRoot);
    ASSERT_TRUE(reg.DeleteKey(".both"));
    EXPECT_FALSE(Exists("HKEY_CURRENT_USER\\Software\\Classes\\.both"));
    EXPECT_EQ(Default("HKEY_CLASSES_ROOT\\.both"), "machine");
    EXPECT_TRUE(Names("HKEY_CLASSES_ROOT\\.both").empty());
    ASSERT_TRUE(reg.DeleteKey(".both"));
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\.both"));
}

TEST_F(MergedClasses, OffTheClassesRootIsTheMachinesAlone) {
    store_->SetMergedClassesRoot(false);
    EXPECT_EQ(Names("HKEY_CLASSES_ROOT"), (std::vector<std::string>{".both", ".machine"}));
    EXPECT_EQ(Default("HKEY_CLASSES_ROOT\\.both"), "machine");
    EXPECT_FALSE(Exists("HKEY_CLASSES_ROOT\\.user"));
}

} // namespace
} // namespace tq
