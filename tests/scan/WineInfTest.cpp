// What Wine's setup file writes, read from a small .inf in the shapes wine.inf uses, and
// under Wine the real wine.inf behind the scan's exclusion.

#include <gtest/gtest.h>

#include <string>

#include "platform/System.h"
#include "scan/WineInf.h"
#include "scan/WineOwnEntries.h"

namespace tq {
namespace {

// [Strings] last (names are replaced wherever they stand), an AddReg list continued over
// lines with a comment, a section no AddReg names, HKR and a value deletion.
constexpr std::string_view kInf = R"inf(;; a setup file
[DefaultInstall]
AddReg=\
    Classes,\  ; comment after a continuation
    Misc

[Classes]
HKCR,.chm,,2,"chm.file"
HKLM,%CurrentVersionNT%\Winlogon,"Shell",,"explorer.exe"

[Misc]
HKLM,Software\Microsoft\DirectMusic,GMFilePath,,"%12%\gm.dls"
HKCU,%CurrentVersion%\Run,,16
hkcu , Software\Vendor\Only , , 0x2000
HKLM,%FontSubStr%,"Arial Baltic,186",,"Arial,186"
HKLM,Software\Quoted,"Say ""hi""; now",,"x" ; the ';' above is quoted
HKLM,Software\Percent,"100%% sure",,"x"
HKLM,Software\Long,"Value",1,00,00,\
    00,00
HKLM,Software\Tail,"After"
HKLM,Software\Gone,"Deleted",0x4
HKR,Parameters,"ServiceDll",,"x.dll"
HKLM,Software\Unknown,"%NotAString%",,"x"

[Removed]
HKLM,Software\NotWritten,"Value",,"x"

[Strings]
CurrentVersion="Software\Microsoft\Windows\CurrentVersion"
CurrentVersionNT="Software\Microsoft\Windows NT\CurrentVersion"
FontSubStr="Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"
)inf";

const TWineInfEntries& Entries() {
    static const TWineInfEntries entries = TWineInfEntries::Parse(kInf);
    return entries;
}

TEST(WineInfTest, ValuesWrittenByTheAddRegSections) {
    struct Case {
        const char* key;
        const char* value;
        bool written;
    };
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectMusic", "GMFilePath", true},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\microsoft\\directmusic", "gmfilepath", true},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectMusic", "Other", false},
        // A substituted key, a quoted name holding a comma, "" and a quoted ';'.
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", "Shell",
         true},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
         "Arial Baltic,186", true},
        {"HKEY_LOCAL_MACHINE\\Software\\Quoted", "Say \"hi\"; now", true},
        {"HKEY_LOCAL_MACHINE\\Software\\Percent", "100% sure", true},
        // An unknown %name% stays as written.
        {"HKEY_LOCAL_MACHINE\\Software\\Unknown", "%NotAString%", true},
        // A line continued with its data, and one without flags or data.
        {"HKEY_LOCAL_MACHINE\\Software\\Long", "Value", true},
        {"HKEY_LOCAL_MACHINE\\Software\\Tail", "After", true},
        // The default value of the machine's classes, under both of its names.
        {"HKEY_CLASSES_ROOT\\.chm", "", true},
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\\.chm", "", true},
        {"HKEY_CLASSES_ROOT\\.chm", "@", false},
        // The 32-bit view's twin of a value Wine writes.
        {"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\DirectMusic", "GMFilePath", true},
        // Deleted, in no AddReg section, relative to a service key, key only.
        {"HKEY_LOCAL_MACHINE\\Software\\Gone", "Deleted", false},
        {"HKEY_LOCAL_MACHINE\\Software\\NotWritten", "Value", false},
        {"HKEY_LOCAL_MACHINE\\Parameters", "ServiceDll", false},
        {"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Entries().WritesValue(c.key, c.value), c.written) << c.key << " | " << c.value;
}

TEST(WineInfTest, KeysWrittenWithTheirParents) {
    struct Case {
        const char* key;
        bool written;
    };
    const Case cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
        {"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\", true},
        {"HKEY_USERS\\S-1-5-21-1-2-3-1000\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
         true},
        {"HKEY_CURRENT_USER\\Software\\Vendor\\Only", true},
        {"HKEY_CURRENT_USER\\Software\\Vendor", true},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectMusic", true},
        {"HKEY_CLASSES_ROOT\\.chm", true},
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\\Wow6432Node\\.chm", true},
        // Below or beside what is written, the roots, and the user's own classes.
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectMusic\\Below", false},
        {"HKEY_CURRENT_USER\\Software\\Vendor\\Other", false},
        {"HKEY_LOCAL_MACHINE\\Software\\Gone", false},
        {"HKEY_LOCAL_MACHINE", false},
        {"HKEY_CURRENT_USER", false},
        {"HKEY_USERS\\S-1-5-21-1-2-3-1000_Classes\\Software\\Vendor", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Entries().WritesKey(c.key), c.written) << c.key;
}

TEST(WineInfTest, DamagedTextGivesWhatItsGoodLinesSay) {
    const std::string_view damaged[] = {
        "",
        "\xEF\xBB\xBF",
        "[",
        "[Misc",
        "AddReg=",
        "=,,,=",
        "[A]\nAddReg=A\nHKLM\nHKLM,\nHKLM,\\\\\n,,,\nHKLM,\"unclosed\\\n",
        "[A]\nAddReg=A\nHKLM,Software\\X,\"v\",0xZZ,\"%\"\n\\",
        std::string_view("\0\xff[\0]\n,\"\"\"", 10),
    };
    for (std::string_view text : damaged) {
        const TWineInfEntries entries = TWineInfEntries::Parse(text);
        EXPECT_FALSE(entries.WritesKey("HKEY_LOCAL_MACHINE\\Software\\Y"));
    }
    // Bad flags read as none: the value is written.
    EXPECT_TRUE(
        TWineInfEntries::Parse(damaged[7]).WritesValue("HKEY_LOCAL_MACHINE\\Software\\X", "v"));
    // CR LF line ends as on Windows.
    EXPECT_TRUE(TWineInfEntries::Parse("[A]\r\nAddReg=B\r\n[B]\r\nHKLM,Software\\Z,\"v\"\r\n")
                    .WritesValue("HKEY_LOCAL_MACHINE\\Software\\Z", "v"));
}

TEST(WineInfTest, DrivePathsOfNtPaths) {
    struct Case {
        const char* nt;
        const char* drive;
    };
    const Case cases[] = {
        {"\\??\\Z:\\usr\\share\\wine", "Z:\\usr\\share\\wine"},
        {"\\??\\Z:\\usr\\share\\wine\\", "Z:\\usr\\share\\wine"},
        {"\\\\?\\C:\\Wine", "C:\\Wine"},
        {"D:\\data", "D:\\data"},
        {"\\??\\Z:\\", "Z:"},
        {"\\??\\UNC\\server\\share", ""},
        {"/usr/share/wine", ""},
        {"", ""},
        {"\\??\\", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrivePathOfNtPath(c.nt), c.drive) << c.nt;
}

// Under Wine: the data folder Wine names, its wine.inf, and what the scan leaves out.
TEST(WineInfTest, WineOwnItemsFromTheRealWineInf) {
    if (!platform::RunningUnderWine()) {
        EXPECT_EQ(WineDataFolder(), "");
        EXPECT_FALSE(IsWineOwnItem("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectMusic",
                                   "GMFilePath", false));
        return;
    }
    const std::string folder = WineDataFolder();
    ASSERT_FALSE(folder.empty()) << platform::GetEnvironmentVariableText("WINEDATADIR");
    EXPECT_NE(platform::FileAttributesOf(folder + "\\wine.inf"), platform::kInvalidAttributes);
    EXPECT_TRUE(
        IsWineOwnItem("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectMusic", "GMFilePath", false));
    EXPECT_TRUE(IsWineOwnItem("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectMusic", "", true));
    EXPECT_FALSE(IsWineOwnItem("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\DirectMusic",
                               "TavenquistNotWine", false));
    EXPECT_FALSE(IsWineOwnItem("HKEY_CURRENT_USER\\Software\\TavenquistNotWine", "", true));
}

} // namespace
} // namespace tq
