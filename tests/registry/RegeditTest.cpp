// The .reg reader and writer against the system's own registry editor: what regedit
// exports from the real registry loads into a memory store unchanged, and what we export
// regedit imports into the real registry unchanged. Windows build only (run under Wine).

#ifdef _WIN32

#include <gtest/gtest.h>

#include <windows.h>

#include "../support/TempFolder.h"
#include "RegistryTestSupport.h"
#include "platform/UniqueHandle.h"
#include "platform/Utf.h"
#include "registry/RegFile.h"
#include "support/RegFileExport.h"
#include "support/RegistryTree.h"

namespace tq {
namespace {

struct ProcessHandleCloser {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
using UniqueProcessHandle = platform::UniqueHandle<HANDLE, ProcessHandleCloser>;

// Runs regedit.exe from the Windows folder with the given arguments; its exit code.
int RunRegedit(const std::string& arguments) {
    wchar_t folder[MAX_PATH];
    UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return -1;
    std::wstring program = std::wstring(folder, length) + L"\\regedit.exe";
    std::wstring commandLine = L"\"" + program + L"\" " + platform::Widen(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info))
        return -1;
    UniqueProcessHandle process(info.hProcess), thread(info.hThread);
    if (WaitForSingleObject(process.Get(), 60000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return static_cast<int>(code);
}

// Values of every kind a registry cleaner meets, below `path` (relative to HKCU).
// withInnerNul adds a REG_SZ holding a NUL before its end, which Wine's regedit cuts at
// that NUL when it exports (it imports our hex(1) form of it correctly).
void FillTree(const std::shared_ptr<RegistryStore>& store, const std::string& path,
              bool withInnerNul) {
    TFastRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey("HKEY_CURRENT_USER\\" + path, true));
    reg.WriteString("@", "default");
    reg.WriteString("path", "C:\\Program Files\\App \"x\"\\app.exe");
    reg.WriteString("键", "Ünïcødé ключ 😀");
    reg.WriteString("empty", "");
    reg.WriteExpandString("expand", "%SystemRoot%\\ключ");
    reg.WriteMultiString("multi", "α\r\nβ\r\n");
    if (withInnerNul) reg.PutRawValue("inner NUL", kRegSz, test::Wide("a\0b\0", 4));
    reg.PutRawValue("dword", kRegDword, {0x78, 0x56, 0x34, 0x12});
    reg.PutRawValue("qword", kRegQword, {1, 2, 3, 4, 5, 6, 7, 8});
    reg.PutRawValue("none", kRegNone, {});
    reg.PutRawValue("binary", kRegBinary, RegBytes(200, 0xA5));
    ASSERT_TRUE(reg.OpenKey("HKEY_CURRENT_USER\\" + path + "\\Ünïcødé\\ключ\\键", true));
    reg.WriteString("deep", "value");
    ASSERT_TRUE(reg.OpenKey("HKEY_CURRENT_USER\\" + path + "\\Empty", true));
}

class RegeditTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = platform::CreateSystemRegistryStore();
        ASSERT_TRUE(system);
        test::RemoveScratch(system);
    }
    void TearDown() override { test::RemoveScratch(system); }

    std::shared_ptr<RegistryStore> system;
    test::TempFolder folder;
};

TEST_F(RegeditTest, RegeditExportLoadsUnchanged) {
    const std::string path = std::string(test::kScratch) + "\\Exported";
    FillTree(system, path, false);
    std::string file = folder / "regedit.reg";
    ASSERT_EQ(RunRegedit("/e \"" + file + "\" \"HKEY_CURRENT_USER\\" + path + "\""), 0);

    MemoryRegistryStore memory;
    std::string error;
    ASSERT_TRUE(ImportRegFile(memory, file, error)) << error;
    auto real = test::Snapshot(*system, kHKeyCurrentUser, path);
    EXPECT_EQ(real.size(), 5u); // the key, Ünïcødé, ключ, 键, Empty
    EXPECT_EQ(test::Snapshot(memory, kHKeyCurrentUser, path), real);
}

TEST_F(RegeditTest, RegeditImportsOurExportUnchanged) {
    const std::string path = std::string(test::kScratch) + "\\Imported";
    auto memory = std::make_shared<MemoryRegistryStore>();
    FillTree(memory, path, true);
    std::string file = folder / "ours.reg";
    std::string error;
    ASSERT_TRUE(test::ExportRegFile(*memory, "HKEY_CURRENT_USER\\" + path, file, error)) << error;
    ASSERT_EQ(RunRegedit("/s \"" + file + "\""), 0);

    auto expected = test::Snapshot(*memory, kHKeyCurrentUser, path);
    EXPECT_EQ(expected.size(), 5u);
    EXPECT_EQ(test::Snapshot(*system, kHKeyCurrentUser, path), expected);
}

// String data that is not clean UTF-16 goes through our hex(1), hex(2) and hex(7) lines
// and regedit's import as the same bytes.
TEST_F(RegeditTest, RegeditImportsUncleanStringsAsTheirBytes) {
    const std::string path = std::string(test::kScratch) + "\\Unclean";
    auto memory = std::make_shared<MemoryRegistryStore>();
    test::SeedValues(memory, "HKEY_CURRENT_USER\\" + path, test::UncleanStringValues());
    std::string file = folder / "unclean.reg";
    std::string error;
    ASSERT_TRUE(test::ExportRegFile(*memory, "HKEY_CURRENT_USER\\" + path, file, error)) << error;
    ASSERT_EQ(RunRegedit("/s \"" + file + "\""), 0);
    // Byte for byte, but for the NUL the editor appends to string data without one.
    auto expected = std::make_shared<MemoryRegistryStore>();
    test::SeedValues(expected, "HKEY_CURRENT_USER\\" + path,
                     test::AsRegeditImports(test::UncleanStringValues()));
    EXPECT_EQ(test::Snapshot(*system, kHKeyCurrentUser, path),
              test::Snapshot(*expected, kHKeyCurrentUser, path));
}

} // namespace
} // namespace tq

#endif // _WIN32
