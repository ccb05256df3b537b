/*
 * Checks the form of the Windows folder and the shell folder lookups. For the lookups, each
 * fixture test installs its own in-memory registry store as the default. Values are written under
 * the Explorer Shell Folders key of HKEY_CURRENT_USER, and GetShellFolder and ListUserFolderTree
 * read them back from that store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TempFolder.h"
#include "files/FileExistence.h"
#include "files/SystemFolders.h"
#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegistryStores.h"

namespace tq {
namespace {

TEST(SystemFolders, WindowsFolderEndsWithBackslash) {
    const std::string windows = GetWindowsFolder();
    ASSERT_GE(windows.size(), 4u);
    EXPECT_EQ(windows.back(), '\\');
    EXPECT_TRUE(IsValidFilePath(windows, true));
}

// Shell folders are read from a registry of the test's own.
class ShellFolders : public ::testing::Test {
protected:
    // A fresh store per test, made the default so that the functions under test read it instead of
    // a real registry.
    void SetUp() override {
        store = std::make_shared<MemoryRegistryStore>();
        SetDefaultRegistryStore(store);
    }
    // Clearing the default keeps this store from leaking into later tests.
    void TearDown() override { SetDefaultRegistryStore(nullptr); }
    // Opens the key with creation allowed, so the first write also makes the key. A failed ASSERT
    // here returns only from this helper.
    void SetFolder(const std::string& name, const std::string& folder) {
        TFastRegistry registry(store);
        registry.SetRootKey(kHKeyCurrentUser);
        ASSERT_TRUE(registry.OpenKey(
            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", true));
        registry.WriteString(name, folder);
    }
    std::shared_ptr<MemoryRegistryStore> store;
};

TEST_F(ShellFolders, EntriesGetATrailingBackslash) {
    EXPECT_EQ(GetShellFolder("Desktop"), ""); // no key at all
    SetFolder("Desktop", "C:\\Users\\me\\Desktop");
    SetFolder("Personal", "C:\\Users\\me\\Documents\\");
    EXPECT_EQ(GetShellFolder("Desktop"), "C:\\Users\\me\\Desktop\\");
    // The entry name is matched without regard to case.
    EXPECT_EQ(GetShellFolder("personal"), "C:\\Users\\me\\Documents\\");
    EXPECT_EQ(GetShellFolder("Favorites"), ""); // no such entry
}

TEST_F(ShellFolders, UserFolderTreeListsDesktopThenWindowsThenPersonal) {
    test::TempFolder desktop;
    test::TempFolder personal;
    desktop.Folder("OnDesktop");
    desktop.Folder("OnDesktop\\Inner");
    personal.Folder("Docs");
    SetFolder("Desktop", desktop.Path());
    // Personal is stored without its trailing backslash, yet the tree entry below still ends in
    // one.
    SetFolder("Personal", personal.Path().substr(0, personal.Path().size() - 1));

    const std::vector<std::string> tree = ListUserFolderTree();
    // Desktop subfolders come first, each parent before its child, and Personal's come last.
    // Entries from the Windows folder may sit between them, so only the ends are checked.
    ASSERT_GE(tree.size(), 3u);
    EXPECT_EQ(tree[0], desktop / "OnDesktop\\");
    EXPECT_EQ(tree[1], desktop / "OnDesktop\\Inner\\");
    EXPECT_EQ(tree.back(), personal / "Docs\\");
}

} // namespace
} // namespace tq
