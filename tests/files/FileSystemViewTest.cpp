// The 32-bit counterparts of paths on a machine with two file system views, and how the
// machine's view is told from its registry and its Windows folder.

#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"
#include "files/FileSystemView.h"
#include "platform/DriveMap.h"
#include "platform/System.h"
#include "support/MemoryRegistry.h"
#include "support/TestText.h"

namespace tq {
namespace {

TEST(FileSystemView, CounterpartsOfThe32BitProgramsFolders) {
    const TFileSystemView view({.Windows = "C:\\Windows",
                                .ProgramFiles = "C:\\Program Files",
                                .ProgramFilesX86 = "C:\\Program Files (x86)",
                                .CommonFiles = "D:\\Shared",
                                .CommonFilesX86 = "D:\\Shared32"});
    ASSERT_TRUE(view.HasTwoViews());
    const struct {
        const char* path;
        const char* counterpart; // "" none
    } cases[] = {
        {"C:\\Windows\\System32\\x.ocx", "C:\\Windows\\SysWOW64\\x.ocx"},
        {"c:\\WINDOWS\\system32\\Sub\\x.dll", "C:\\Windows\\SysWOW64\\Sub\\x.dll"},
        {"C:\\Windows\\System32", "C:\\Windows\\SysWOW64"},
        {"C:\\Windows\\Sysnative\\x.exe", "C:\\Windows\\System32\\x.exe"},
        {"C:\\Program Files\\Acme\\a.exe", "C:\\Program Files (x86)\\Acme\\a.exe"},
        {"D:\\Shared\\Acme\\s.dll", "D:\\Shared32\\Acme\\s.dll"},
        // Another folder that merely starts with the same letters, the 32-bit folders
        // themselves, other folders and drives.
        {"C:\\Windows\\System32x\\x.dll", ""},
        {"C:\\Program Files (x86)\\Acme\\a.exe", ""},
        {"C:\\Windows\\SysWOW64\\x.dll", ""},
        {"C:\\Windows\\x.exe", ""},
        {"E:\\Windows\\System32\\x.dll", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.CounterpartOf(c.path), c.counterpart) << c.path;
}

TEST(FileSystemView, OneViewHasNoCounterparts) {
    EXPECT_FALSE(TFileSystemView().HasTwoViews());
    EXPECT_EQ(TFileSystemView().CounterpartOf("C:\\Windows\\System32\\x.dll"), "");
}

TEST(FileSystemView, DeepestFolderWins) {
    // Common Files inside Program Files has an (x86) twin of its own.
    const TFileSystemView view({.Windows = {},
                                .ProgramFiles = "C:\\PF",
                                .ProgramFilesX86 = "C:\\PF86",
                                .CommonFiles = "C:\\PF\\Common",
                                .CommonFilesX86 = "C:\\Elsewhere\\Common32"});
    EXPECT_EQ(view.CounterpartOf("C:\\PF\\Common\\s.dll"), "C:\\Elsewhere\\Common32\\s.dll");
    EXPECT_EQ(view.CounterpartOf("C:\\PF\\App\\a.exe"), "C:\\PF86\\App\\a.exe");
}

class MachineView : public ::testing::Test {
protected:
    void SetUp() override { previousWindows_ = platform::WindowsFolder(); }
    void TearDown() override { platform::SetWindowsFolder(previousWindows_); }
    test::TempFolder folder_;
    test::TScopedMemoryRegistry registry_;
    std::string previousWindows_;
};

TEST_F(MachineView, TheRegistrysProgramFoldersOnAMachineWithA32BitView) {
    const std::string t = test::RegEscaped(folder_.Path());
    registry_.Load("Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Acme]\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n"
                   "\"ProgramFilesDir\"=\"" +
                   t + "PF\\\\\"\n\"ProgramFilesDir (x86)\"=\"" + t + "PF86\"\n");
    const TFileSystemView view = TFileSystemView::OfThisMachine();
    ASSERT_TRUE(view.HasTwoViews());
    EXPECT_EQ(view.CounterpartOf(folder_ / "PF\\a.exe"), folder_ / "PF86\\a.exe");
    // Common Files follows the registry's program folders when it has no value of its own.
    EXPECT_EQ(view.CounterpartOf(folder_ / "PF\\Common Files\\s.dll"),
              folder_ / "PF86\\Common Files\\s.dll");
    const std::string windows = platform::WindowsFolder();
    EXPECT_EQ(view.CounterpartOf(windows + "\\System32\\x.dll"), windows + "\\SysWOW64\\x.dll");
}

// Only the Linux build can give the scan a Windows folder of its own; the Windows one always
// has SysWOW64 under a 64-bit program.
TEST_F(MachineView, A32BitMachineHasOneViewASysWow64FolderMakesTwo) {
    if (platform::ToHostPath("C:\\") == "C:\\")
        GTEST_SKIP() << "the Windows folder is the system's";
    platform::SetWindowsFolder(folder_ / "Windows");
    folder_.Folder("Windows");
    folder_.Folder("Windows\\System32");
    EXPECT_FALSE(TFileSystemView::OfThisMachine().HasTwoViews());

    folder_.Folder("Windows\\SysWOW64");
    const TFileSystemView view = TFileSystemView::OfThisMachine();
    ASSERT_TRUE(view.HasTwoViews());
    const std::string drive = folder_.Path().substr(0, 2);
    EXPECT_EQ(view.CounterpartOf(drive + "\\Program Files\\a.exe"),
              drive + "\\Program Files (x86)\\a.exe");
}

} // namespace
} // namespace tq
