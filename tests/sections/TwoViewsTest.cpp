// The dedicated and whole-hive sections on a machine shaped like 64-bit Windows: 32-bit
// programs registered under WOW6432Node keys (and per user) whose files live in SysWOW64,
// Program Files (x86) and its Common Files. Nothing of them may be reported; the stale
// entries beside them must be. The Windows folder is a temporary one in the Linux build and
// the prefix's own under Wine (the few files put into its SysWOW64 are removed again).

#include "SectionFixture.h"

#include "files/TextFunctions.h"
#include "platform/DriveMap.h"
#include "platform/System.h"

namespace tq {
namespace {

// Live things carry "live" in a name or a file name, or a class id starting 1111; stale
// ones "stale" or "gone", or a class id starting 5555.
constexpr const char* k32BitFiles[] = {"tq2v-live32.dll", "tq2v-live32.ocx", "tq2v-live32.exe",
                                       "tq2v-live32.hlp"};
constexpr int kLiveClasses = 101; // more false findings than the COM check ever reports
// Found compares this prefix with rfind at position 0, which is case-sensitive, so it only matches
// keys spelled with this lower-case classes.
constexpr const char* kClassesMirror = "HKEY_LOCAL_MACHINE\\Software\\classes\\";

// {W} stands for the Windows folder.
constexpr const char* kMachine = R"reg(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion]
"ProgramFilesDir"="{T}Program Files"
"ProgramFilesDir (x86)"="{T}Program Files (x86)"
"CommonFilesDir"="{T}Program Files\\Common Files"
"CommonFilesDir (x86)"="{T}Program Files (x86)\\Common Files"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tq2vLive64]
"UninstallString"="{T}Program Files\\Acme\\tq2v-live.exe /x"
[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Tq2vLive32]
"UninstallString"="{W}\\System32\\tq2v-live32.exe /x"
[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Tq2vStale32]
"UninstallString"="{W}\\System32\\tq2v-gone32.exe /x"
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tq2vLiveUser]
"UninstallString"="{T}Program Files\\Acme\\tq2v-live.exe /x"
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tq2vStaleUser]
"UninstallString"="{T}tq2v-gone.exe"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\Tq2vLive32]
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\Tq2vLiveUser]
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Management\ARPCache\Tq2vStaleOrphan]
[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\App Management\ARPCache\Tq2vStaleOrphan32]

[HKEY_CURRENT_USER\Software\Microsoft\Windows NT\CurrentVersion\Fonts]
"Tq2v Live (TrueType)"="{T}tq2v-live.ttf"
"Tq2v Stale (TrueType)"="{T}tq2v-gone.ttf"

[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Tq2vStaleVendor]
[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Tq2vLiveVendor]
"Version"="1"

[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Microsoft\Windows\Help]
"tq2v-live32.hlp"="{W}\\System32"
"tq2v-gone32.hlp"="{W}\\System32"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\tq2v-live32.exe]
@="{W}\\System32\\tq2v-live32.exe"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\tq2v-stale32.exe]
@="{W}\\System32\\tq2v-gone32.exe"
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\App Paths\tq2v-liveuser.exe]
@="{T}Program Files\\Acme\\tq2v-live.exe"
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\App Paths\tq2v-staleuser.exe]
@="{T}tq2v-gone.exe"

[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Microsoft\Shared Tools\Tq2vLive32]
"Path"="{T}Program Files\\Common Files\\Acme\\tq2v-live.dll"
[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Microsoft\Shared Tools\Tq2vStale32]
"Path"="{W}\\System32\\tq2v-gone32.dll"

[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Tq2vValues]
"Live32"="{W}\\System32\\tq2v-live32.dll"
"LiveProgram"="{T}Program Files\\Acme\\tq2v-live.exe"
"Gone32"="{W}\\System32\\tq2v-gone32.dll"

[HKEY_LOCAL_MACHINE\Software\Classes\WOW6432Node\AppID\{1111A001-0000-0000-0000-000000000000}]
[HKEY_LOCAL_MACHINE\Software\Classes\WOW6432Node\AppID\{1111A002-0000-0000-0000-000000000000}]
[HKEY_LOCAL_MACHINE\Software\Classes\WOW6432Node\AppID\{1111A003-0000-0000-0000-000000000000}]
[HKEY_LOCAL_MACHINE\Software\Classes\WOW6432Node\AppID\{1111A004-0000-0000-0000-000000000000}]
[HKEY_LOCAL_MACHINE\Software\Classes\WOW6432Node\AppID\{1111A005-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\WOW6432Node\CLSID\{11110001-0000-0000-0000-000000000000}]
"AppID"="{1111A001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\WOW6432Node\CLSID\{55550001-0000-0000-0000-000000000000}\InprocServer32]
@="{W}\\System32\\tq2v-gone32.dll"
[HKEY_CLASSES_ROOT\Tq2v.Stale32\CLSID]
@="{55550001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{1111D001-0000-0000-0000-000000000000}\ProxyStubClsid32]
@="{11110002-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{1111D001-0000-0000-0000-000000000000}\TypeLib]
@="{1111B001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\WOW6432Node\Interface\{1111D002-0000-0000-0000-000000000000}\ProxyStubClsid32]
@="{11110003-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\WOW6432Node\Interface\{5555D001-0000-0000-0000-000000000000}\ProxyStubClsid32]
@="{5555FFFF-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\TypeLib\{1111B001-0000-0000-0000-000000000000}\1.0\0\win32]
@="{W}\\System32\\tq2v-live32.ocx"
[HKEY_CLASSES_ROOT\TypeLib\{1111B002-0000-0000-0000-000000000000}\1.0\0\win32]
@="{T}Program Files\\Common Files\\Acme\\tq2v-live.dll"
[HKEY_CLASSES_ROOT\TypeLib\{5555B001-0000-0000-0000-000000000000}\1.0\0\win32]
@="{W}\\System32\\tq2v-gone32.ocx"
[HKEY_CLASSES_ROOT\TypeLib\{1111B003-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\TypeLib\{1111B004-0000-0000-0000-000000000000}]
)reg";

// SetUp points the process's Windows folder at a test folder and TearDown points it back, so every
// test of this fixture runs between the two. The registry is loaded once in SetUp and shared by
// all the section runs of a test.
class TwoViewsTest : public test::SectionTest {
protected:
    void SetUp() override {
        // The previous folder is kept so that TearDown can restore it and later tests see the
        // folder they had before.
        previousWindows_ = platform::WindowsFolder();
        for (const char* folder :
             {"Windows", "Windows\\Fonts", "Windows\\System32", "Windows\\SysWOW64",
              "Program Files", "Program Files\\Acme", "Program Files\\Common Files",
              "Program Files (x86)", "Program Files (x86)\\Acme",
              "Program Files (x86)\\Common Files", "Program Files (x86)\\Common Files\\Acme"})
            folder_.Folder(folder);
        platform::SetWindowsFolder(folder_ / "Windows");
        // windows_ is read back instead of using folder_ / "Windows": under Wine the prefix's own
        // folder is used, and every later {W} and SysWOW64 path has to follow the folder actually
        // in effect.
        windows_ = platform::WindowsFolder();
        // The registry names these files under {W}\System32, but they are written only into
        // SysWOW64. A live 32-bit entry therefore stays unreported only if the scanner also looks
        // there. The streamed path shows which write failed.
        for (const char* name : k32BitFiles)
            EXPECT_TRUE(platform::WriteWholeFile(SysWow64(name), "x")) << SysWow64(name);
        // The 32-bit programs' own files, and what is left of the per-user ones.
        folder_.File("Program Files (x86)\\Acme\\tq2v-live.exe", "x");
        // Likewise, the shared DLL exists only in the x86 Common Files folder, while both Shared
        // Tools and TypeLib name the plain Common Files folder.
        folder_.File("Program Files (x86)\\Common Files\\Acme\\tq2v-live.dll", "x");
        folder_.File("tq2v-live.ttf", "x");

        // The text grows from kMachine. {W} is replaced only after everything has been appended,
        // so the generated classes are covered too, and Load replaces {T} last.
        std::string text = kMachine;
        // The 32-bit classes with their program identifiers.
        for (int i = 1; i <= kLiveClasses; ++i) {
            // Each class id joins "{1111" with 1000 + i. For i = 1 this gives
            // {11111001-0000-0000-0000-0000000000FF}, and for i = 101 it gives
            // {11111101-…-0000000000FF}.
            const std::string id =
                "{1111" + std::to_string(1000 + i) + "-0000-0000-0000-0000000000FF}";
            // Each class gets an InprocServer32 under the machine's WOW6432Node CLSID key pointing
            // at the live System32 DLL, plus a ProgID Tq2v.Live32.<i> under HKEY_CLASSES_ROOT
            // whose CLSID names it.
            text += "[HKEY_LOCAL_MACHINE\\Software\\Classes\\WOW6432Node\\CLSID\\" + id +
                    "\\InprocServer32]\n@=\"{W}\\\\System32\\\\tq2v-live32.dll\"\n"
                    "[HKEY_CLASSES_ROOT\\Tq2v.Live32." +
                    std::to_string(i) + "\\CLSID]\n@=\"" + id + "\"\n";
        }
        // These three ids are the ones kMachine refers to: 11110001 through its AppID link, and
        // 11110002 and 11110003 as proxy-stub classes. Giving them servers makes those references
        // resolve.
        for (const char* id : {"11110001", "11110002", "11110003"})
            text += "[HKEY_CLASSES_ROOT\\WOW6432Node\\CLSID\\{" + std::string(id) +
                    "-0000-0000-0000-000000000000}\\InprocServer32]\n"
                    "@=\"{W}\\\\System32\\\\tq2v-live32.dll\"\n";
        const std::string w = test::RegEscaped(windows_);
        for (size_t at; (at = text.find("{W}")) != std::string::npos;)
            text.replace(at, 3, w);
        Load(text);
    }
    void TearDown() override {
        // The SysWOW64 files are removed because under Wine they were written into the prefix's
        // real Windows folder.
        for (const char* name : k32BitFiles)
            platform::RemoveFile(SysWow64(name));
        // The Windows folder is restored only after the removals, which use windows_ rather than
        // the current setting.
        platform::SetWindowsFolder(previousWindows_);
    }
    // The missing-file problem text up to the file it names.
    static std::string MissingFile() {
        const std::string& text = Texts().MissingFileProblem;
        // The problem text is cut before "{1}", which stands for the file. For a text "X {1}" the
        // prefix is "X ". If "{1}" is absent, find gives npos and the whole text is kept.
        return text.substr(0, text.find("{1}"));
    }
    // This is built from windows_, not folder_, so it follows the prefix's folder under Wine.
    std::string SysWow64(const char* name) const { return windows_ + "\\SysWOW64\\" + name; }

    // "Key | Entry | Problem" of the fixture's rows ("Key | Entry" for a missing file, whose
    // problem names the file), leaving out the contents listed after a whole key and the
    // copies of HKEY_CLASSES_ROOT rows under the machine's key; fails the test on any row
    // that names a live thing.
    std::vector<std::string> Found(const test::TScanRecord& record) {
        std::vector<std::string> found;
        // "\x01" is a key that no row carries, so nothing counts as listed contents until the
        // first whole-key row has been seen.
        std::string wholeKey = "\x01";
        for (const TNewItem& item : record.Items) {
            // Key, entry and data are lower-cased together, so the checks for "live", "{1111" and
            // "tq2v" ignore case.
            const std::string text = AsciiLowerCase(item.Key + "|" + item.Entry + "|" + item.Data);
            // Every row is checked against live names before any row is skipped, so mirror rows
            // and content rows cannot hide a live finding either.
            EXPECT_TRUE(text.find("live") == std::string::npos &&
                        text.find("{1111") == std::string::npos)
                << "a live entry was reported: " << item.Key << " | " << item.Entry << " | "
                << item.Data;
            // Mirror rows are dropped before wholeKey is updated, so a mirrored whole key never
            // makes the real rows that follow look like its contents.
            if (item.Key.rfind(kClassesMirror, 0) == 0) continue;
            // A whole-key row sets wholeKey and is kept. Later rows at that key or below it are
            // its listed contents and are dropped. This relies on contents coming right after
            // their whole key.
            if (item.Entry == Whole())
                wholeKey = item.Key;
            else if (item.Key == wholeKey || item.Key.rfind(wholeKey + "\\", 0) == 0)
                continue;
            // Rows that name neither tq2v nor a {5555 class id are not the fixture's entries and
            // are left out.
            if (text.find("tq2v") == std::string::npos && text.find("{5555") == std::string::npos)
                continue;
            // A missing-file row keeps only key and entry, because its problem text holds the
            // file's full path, which changes with the temporary folder.
            const bool missingFile = item.Problem.rfind(MissingFile(), 0) == 0;
            found.push_back(item.Key + " | " + item.Entry +
                            (missingFile ? std::string() : " | " + item.Problem));
        }
        // Sorting makes the comparison independent of the order in which the section reports rows.
        return Sorted(found);
    }

    std::string previousWindows_;
    std::string windows_;
};

// Each case lists every row a section may report for the fixture. Section 1 rows carry no problem
// because they are missing-file rows; the other sections report whole keys or font and help
// entries with their problem texts.
TEST_F(TwoViewsTest, LiveThirtyTwoBitRegistrationsStayAndStaleOnesAreFound) {
    const std::string hklm = "HKEY_LOCAL_MACHINE\\Software\\";
    const std::string wow = hklm + "WOW6432Node\\";
    const std::string user = "HKEY_CURRENT_USER\\Software\\";
    const std::string cv = "Microsoft\\Windows\\CurrentVersion\\";
    const std::string arp = cv + "App Management\\ARPCache\\";
    const std::string classes = "HKEY_CLASSES_ROOT\\";
    const std::string whole = Whole();
    const TCleanerLanguage& t = Texts();
    const struct {
        int section;
        std::vector<std::string> rows;
    } cases[] = {
        {1,
         {wow + "Tq2vValues | Gone32", wow + cv + "Uninstall\\Tq2vStale32 | UninstallString",
          hklm + cv + "App Paths\\tq2v-stale32.exe | @",
          wow + "Microsoft\\Shared Tools\\Tq2vStale32 | Path"}},
        {6,
         {hklm + arp + "Tq2vStaleOrphan | " + whole + " | " + t.UninstallProblem,
          wow + arp + "Tq2vStaleOrphan32 | " + whole + " | " + t.UninstallProblem,
          wow + cv + "Uninstall\\Tq2vStale32 | " + whole + " | " + t.UninstallProblem,
          user + cv + "Uninstall\\Tq2vStaleUser | " + whole + " | " + t.UninstallProblem}},
        {8,
         {user + "Microsoft\\Windows NT\\CurrentVersion\\Fonts | Tq2v Stale (TrueType) | " +
          t.FontProblem}},
        {10, {wow + "Tq2vStaleVendor | " + whole + " | " + t.SoftwareKeyProblem}},
        {11, {wow + "Microsoft\\Windows\\Help | tq2v-gone32.hlp | " + t.HelpFileProblem}},
        {12,
         {hklm + cv + "App Paths\\tq2v-stale32.exe | " + whole + " | " + t.AppPathProblem,
          user + cv + "App Paths\\tq2v-staleuser.exe | " + whole + " | " + t.AppPathProblem}},
        {14,
         {wow + "Microsoft\\Shared Tools\\Tq2vStale32 | " + whole + " | " + t.SharedToolProblem}},
        {16,
         {classes + "WOW6432Node\\CLSID\\{55550001-0000-0000-0000-000000000000} | " + whole +
              " | " + t.ComClassProblem,
          classes + "WOW6432Node\\Interface\\{5555D001-0000-0000-0000-000000000000} | " + whole +
              " | " + t.ComClassProblem,
          classes + "TypeLib\\{5555B001-0000-0000-0000-000000000000} | " + whole + " | " +
              t.ComTypeLibProblem,
          classes + "Tq2v.Stale32 | " + whole + " | " + t.ComProgIdProblem}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the section number to any failure inside this iteration.
        SCOPED_TRACE(c.section);
        // Each case is a separate scan of the same loaded registry.
        EXPECT_EQ(Found(Run(c.section)), Sorted(c.rows));
    }
}

} // namespace
} // namespace tq
