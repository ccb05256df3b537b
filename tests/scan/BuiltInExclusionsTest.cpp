/*
 * Tests the scan's built-in exclusions, the filter tables behind them, and the two matchers for
 * the user's own ignore lists. A parameterized suite runs every TExclusionCase through
 * IsNotBuiltInExclusion, which answers true when the key, entry and data are still reported and
 * false when a built-in rule drops them. Most cases come in pairs: one item a rule family drops
 * and a near miss it keeps. Table sizes are pinned separately, and MatchExactIgnoreRules and
 * MatchExtraRules are checked to return the text that excused an item, or an empty string when
 * none did.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/BuiltInExclusions.h"
#include "scan/FilterTables.h"

namespace tq {
namespace {

// One item as the scan would judge it. Name is also the suffix of the instantiated test, so it
// must stay unique and hold only letters, digits and underscores. Reported is the expected result
// of IsNotBuiltInExclusion: true when no rule drops the item.
struct TExclusionCase {
    const char* Name;
    const char* Key;
    const char* Entry;
    const char* Data;
    bool Reported;
};

// gtest calls this overload to print a parameter in failure output and test listings; printing
// just the name keeps long key paths out of them, since the assertion streams key, entry and data
// itself.
void PrintTo(const TExclusionCase& c, std::ostream* os) {
    *os << c.Name;
}

class BuiltInExclusionTest : public ::testing::TestWithParam<TExclusionCase> {};

// The rows show how the rule families differ. Rule 2 looks only at the key, so a firewall folder
// in the data is reported, and the dots in its texts are literal characters. Some rule 3 texts
// compare with exact case, so a different spelling is kept. Rule 4 does not drop Catalog, where
// log sits inside a longer word. A class key below HKEY_LOCAL_MACHINE\Software\Classes or the
// user's Classes hive is judged like the same key below HKEY_CLASSES_ROOT.
TEST_P(BuiltInExclusionTest, DropsRuleMatchesAndKeepsNearMisses) {
    const TExclusionCase& c = GetParam();
    EXPECT_EQ(IsNotBuiltInExclusion(c.Key, c.Entry, c.Data), c.Reported)
        << c.Key << " | " << c.Entry << " | " << c.Data;
}

// A key no rule touches: the Plain row shows it reported with an ordinary entry and data, so each
// other row using it is decided by its entry and data alone.
constexpr const char* kRun = "HKEY_LOCAL_MACHINE\\Software\\Vendor\\App";

// Each family: one case it drops, one near miss it keeps.
const TExclusionCase kCases[] = {
    {"Plain", kRun, "Path", "C:\\Gone\\app.exe", true},
    // Rule 1: the key itself, ignoring case and one trailing backslash; not its subkeys.
    {"R1Equal", "hkey_local_machine\\software\\symantec\\norton ghost\\", "X", "C:\\a.exe", false},
    {"R1Subkey", "HKEY_LOCAL_MACHINE\\Software\\Symantec\\Norton Ghost\\Other", "X", "C:\\a", true},
    {"R1CrashControl", "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\CrashControl",
     "DumpFile", "C:\\x.dmp", false},
    // Rule 2: anywhere in the key, any case.
    {"R2Firewall", "HKEY_LOCAL_MACHINE\\Software\\Acme FIREWALL Pro", "Path", "C:\\a.exe", false},
    {"R2AntiVirus", "HKEY_CURRENT_USER\\Software\\antivirus\\Cfg", "Path", "C:\\a.exe", false},
    {"R2OnlyInData", kRun, "Path", "C:\\Firewall\\a.exe", true},
    {"R2Dotted", "HKEY_CLASSES_ROOT\\System.Data.Foo", "@", "C:\\a.dll", false},
    {"R2DotMissing", "HKEY_CLASSES_ROOT\\SystemDataFoo", "@", "C:\\a.dll", true},
    // Rule 3: the full text, key, entry and data together.
    {"R3InData", kRun, "Path", "C:\\Program Files\\DAEMON Tools\\x.exe", false},
    {"R3InEntry", kRun, "KernelFaultCheck", "C:\\a.exe", false},
    {"R3Malformed", "HKEY_CLASSES_ROOT\\CLSID\\{74246BFC-11DO-ABEF-0020AF6BOB7A}", "@", "x", false},
    {"R3MalformedCorrected", "HKEY_CLASSES_ROOT\\CLSID\\{74246BFC-11D0-ABEF-0020AF6B0B7A}", "@",
     "x", true},
    {"R3TestDataFile", kRun, "Path", "C:\\TavenquistTestData3F9C_unit_test_data_ignored_filename",
     false},
    {"R3ExactCase", "HKEY_CLASSES_ROOT\\applications\\radrun.exe\\shell", "@", "x", false},
    {"R3ExactCaseMiss", "HKEY_CLASSES_ROOT\\Applications\\Radrun.exe\\shell", "@", "x", true},
    {"R3HpExact", kRun, "Path", "C:\\HP\\HPdigitalimaging.exe", false},
    {"R3HpOtherCase", kRun, "Path", "C:\\HP\\hpdigitalimaging.exe", true},
    // Rule 4: entry and data.
    {"R4DotLog", kRun, "Trace", "C:\\Logs\\app.LOG", false},
    {"R4Logfile", kRun, "Logfile2", "C:\\x", false},
    {"R4LogWord", kRun, "Path", "C:\\a log b", false},
    {"R4LogInKeyOnly", "HKEY_LOCAL_MACHINE\\Software\\Log file", "Path", "C:\\a.exe", true},
    {"R4NoDot", kRun, "Catalog", "C:\\catalog", true},
    // Rule 5: the entry contains.
    {"R5TempDir", kRun, "TempDir", "C:\\Gone", false},
    {"R5Default", kRun, "DefaultIcon", "C:\\a.ico", false},
    {"R5DataOnly", kRun, "Path", "C:\\Temp\\a.exe", true},
    // Rule 6: the entry equals.
    {"R6LogFile", kRun, "LOGFILE", "C:\\a", false},
    {"R6UserDbPath", kRun, "UserDbPath", "C:\\a", false},
    {"R6UserDbPathLonger", kRun, "UserDbPath2", "C:\\a", true},
    // Rule 7: combined conditions.
    {"R7ControlIni", "HKEY_LOCAL_MACHINE\\System\\X\\Control\\Y", "Cfg", "C:\\a.INI", false},
    {"R7IniElsewhere", kRun, "Cfg", "C:\\a.ini", true},
    {"R7OemMap", "HKEY_LOCAL_MACHINE\\System\\X\\Control\\Y", "OEMMapFile", "C:\\a.bin", false},
    {"R7ControlOther", "HKEY_LOCAL_MACHINE\\System\\X\\Control\\Y", "Cfg", "C:\\a.bin", true},
    {"R7DeviceManager", kRun, "@", "device manager", false},
    {"R7DeviceManagerNamed", kRun, "Name", "Device Manager", true},
    {"R7DevMgrSnapin", kRun, "@", "C:\\x\\DevMgrSnapin.dll", false},
    {"R7AutoCad", "HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD\\R15", "P", "C:\\ACCOV\\a",
     false},
    {"R7AutoCadOther", "HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD\\R15", "P", "C:\\b", true},
    {"R7InstallerSource", "HKEY_CLASSES_ROOT\\Installer\\Products\\1", "InstallSource", "C:\\x",
     false},
    {"R7InstallerOther", "HKEY_CLASSES_ROOT\\Installer\\Products\\1", "PackageName", "C:\\x", true},
    {"R7VbPath", "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\C:\\x", "P", "y",
     false},
    {"R7VbPlain", "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\App", "P", "y", true},
    {"R7Mozilla", kRun, "Program Folder Path", "C:\\Mozilla", false},
    {"R7MozillaAlone", kRun, "Path", "C:\\Mozilla\\x.exe", true},
    {"R7Elevation",
     "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer\\Low Rights\\"
     "ElevationPolicy\\{1}",
     "AppPath", "C:\\x", false},
    {"R7ExplorerBlank", "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main", "Start",
     "C:\\blank.htm", false},
    {"R7SnapInHelp", "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MMC\\SnapIns\\{1}", "Help",
     "C:\\x.chm", false},
    {"R7SnapInOther", "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MMC\\SnapIns\\{1}", "Path",
     "C:\\x.dll", true},
    // Protected system keys: the executable types and everything below them...
    {"ProtectedExeShell", "HKEY_CLASSES_ROOT\\exefile\\shell\\open\\command", "@", "x", false},
    {"ProtectedViaMachineClasses", "HKEY_LOCAL_MACHINE\\Software\\Classes\\regfile\\shell", "@",
     "x", false},
    // ... and the top-level system keys themselves, but not their subkeys.
    {"ProtectedKeyItself", "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion",
     "Path", "C:\\gone.exe", false},
    {"ProtectedKeyWithSlash", "HKEY_LOCAL_MACHINE\\Software\\", "Path", "C:\\gone.exe", false},
    {"ProtectedKeySubkey", "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
     "App", "C:\\gone.exe", true},
    {"ProtectedMachineClassesRoot", "HKEY_LOCAL_MACHINE\\Software\\Classes", "@", "x", false},
    {"ProtectedRootItself", "HKEY_USERS", "Path", "C:\\gone.exe", false},
    {"ProtectedClsidKey", "HKEY_CLASSES_ROOT\\CLSID", "@", "x", false},
    {"ClsidSubkey", "HKEY_CLASSES_ROOT\\CLSID\\{11111111-2222-3333-4444-555555555555}", "@", "x",
     true},
    // Windows' own keys: packaged-app registrations, the low-integrity settings root and the
    // Explorer's UserAssist session counters; a program's UserAssist entry stays.
    {"ActivatableClasses",
     "HKEY_CLASSES_ROOT\\ActivatableClasses\\Package\\App_1.0_x64\\Server\\App", "ExePath",
     "C:\\gone.exe", false},
    {"UserActivatableClasses",
     "HKEY_USERS\\S-1-5-21-1\\Software\\Classes\\ActivatableClasses\\CLSID\\{1}", "@", "x", false},
    {"AppModelRepository",
     "HKEY_CLASSES_ROOT\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel"
     "\\Repository\\Packages\\App_1.0_x64",
     "PackageRootFolder", "C:\\Program Files\\WindowsApps\\gone", false},
    {"AppDataLow", "HKEY_CURRENT_USER\\Software\\AppDataLow", "(Key)", "(Key)", false},
    {"AppDataLowVendor", "HKEY_CURRENT_USER\\Software\\AppDataLow\\Software\\Vendor", "Path",
     "C:\\gone.exe", true},
    {"UserAssistSession",
     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{1}"
     "\\Count",
     "HRZR_PGYFRFFVBA", "x", false},
    {"UserAssistCounter",
     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{1}"
     "\\Count",
     "HRZR_PGYPHNPbhag:pgbe", "x", false},
    {"UserAssistProgram",
     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{1}"
     "\\Count",
     "HRZR_EHACNGU:P:\\Gbbyf\\ncc.rkr", "x", true},
    // Windows' own keys of the user's classes, in every spelling of the hive that holds
    // them; what a program keeps below them is judged.
    {"VirtualStore", "HKEY_CLASSES_ROOT\\VirtualStore", "(Key)", "(Key)", false},
    {"UserVirtualStore", "HKEY_CURRENT_USER\\Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE",
     "(Key)", "(Key)", false},
    {"UsersClassesVirtualStore", "HKEY_USERS\\S-1-5-21-1_Classes\\VirtualStore\\MACHINE", "(Key)",
     "(Key)", false},
    {"UsersSoftwareClassesLocalSettings",
     "HKEY_USERS\\S-1-5-21-1\\Software\\Classes\\Local Settings", "(Key)", "(Key)", false},
    {"VirtualStoreVendor",
     "HKEY_USERS\\S-1-5-21-1_Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Vendor", "Path",
     "C:\\gone.exe", true},
    {"PackagedExtension",
     "HKEY_CURRENT_USER\\Software\\Classes\\Extensions\\ContractId\\Windows.Launch\\PackageId\\App",
     "(Key)", "(Key)", false},
    {"UserExeFile", "HKEY_CURRENT_USER\\Software\\Classes\\exefile\\shell", "@", "x", false},
    {"UserClassesRoot", "HKEY_USERS\\S-1-5-21-1_Classes", "@", "x", false},
    {"UserClassNearMiss", "HKEY_USERS\\S-1-5-21-1_Classes\\VirtualStoreX", "(Key)", "(Key)", true},
    {"UsersNotClasses", "HKEY_USERS\\S-1-5-21-1\\Software\\ClassesX\\VirtualStore", "(Key)",
     "(Key)", true},
    // The two class registrations that are never offered.
    {"ClassKeyEquals",
     "HKEY_CLASSES_ROOT\\CLSID\\{80EE4901-33A8-11d1-A213-0080C88593A5}\\"
     "LocalServer32",
     "@", "C:\\x.exe", false},
    {"ClassKeyContains",
     "HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\"
     "{7478EF65-8C46-11D1-8D99-00A0C913CAD4}\\InprocServer32",
     "@", "x", false},
};

// Each instance is named after its row, so a failure reads
// Rules/BuiltInExclusionTest.DropsRuleMatchesAndKeepsNearMisses/R1Subkey. gtest rejects duplicate
// or non-identifier names when the suite is registered.
INSTANTIATE_TEST_SUITE_P(Rules, BuiltInExclusionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The row count of each filter table is pinned, so adding, dropping or merging a row fails here
// until the expected count changes with it. The test-data file name must begin with
// kTestDataMarker and end with the fixed suffix; the R3TestDataFile row puts a name of that form
// in the data and expects it dropped.
TEST(BuiltInExclusionTables, KeepTheirTextsAsCollected) {
    using namespace filter_tables;
    EXPECT_EQ(Rule1KeyEquals().size(), 14u);
    EXPECT_EQ(Rule2KeyContains().size(), 32u);
    EXPECT_EQ(Rule3FullContains().size(), 73u);
    EXPECT_EQ(Rule7Combined().size(), 12u);
    EXPECT_EQ(ProtectedKeyContains().size(), 12u);
    EXPECT_EQ(ProtectedKeyEquals().size(), 58u);
    EXPECT_TRUE(kTestDataFileName.starts_with(kTestDataMarker));
    EXPECT_TRUE(kTestDataFileName.ends_with("_unit_test_data_ignored_filename"));
}

// ---- the user's exact ignore entries ----------------------------------------------------

TEST(MatchExactIgnoreRules, NamesExactlyOneItemWhateverTheCaseFound) {
    // Entries with the ravur: prefix name an item: the text after the prefix is the key and entry
    // joined by a backslash, and a trailing backslash names a whole key. The nero entry has no
    // prefix, and none of the queries below match it.
    const std::vector<std::string> list = {
        "nero",
        "ravur:hkey_current_user\\software\\vendor\\path",
        "ravur:hkey_current_user\\software\\vendor\\whole\\",
    };
    // The last argument asks whether to stop; answering no every time lets the matcher search the
    // whole list.
    auto never = [] { return false; };
    // Key and entry are joined with a backslash and compared with the text after the prefix,
    // ignoring case. The result is that text as the list holds it, not as the caller spelled it.
    EXPECT_EQ(
        MatchExactIgnoreRules(list, "HKEY_CURRENT_USER\\Software\\Vendor", "Path", "(k)", never),
        "hkey_current_user\\software\\vendor\\path");
    // Spaces around the key and the entry are trimmed before comparing.
    EXPECT_EQ(MatchExactIgnoreRules(list, " HKEY_current_USER\\SOFTWARE\\VENDOR ", " PATH ", "(k)",
                                    never),
              "hkey_current_user\\software\\vendor\\path");
    // An entry that only begins with the listed one does not match, and neither does the same
    // entry in a subkey.
    EXPECT_EQ(
        MatchExactIgnoreRules(list, "HKEY_CURRENT_USER\\Software\\Vendor", "Path2", "(k)", never),
        "");
    EXPECT_EQ(MatchExactIgnoreRules(list, "HKEY_CURRENT_USER\\Software\\Vendor\\Sub", "Path", "(k)",
                                    never),
              "");
    // A whole-key item counts with an empty entry.
    EXPECT_EQ(MatchExactIgnoreRules(list, "HKEY_CURRENT_USER\\Software\\Vendor\\Whole", "(k)",
                                    "(k)", never),
              "hkey_current_user\\software\\vendor\\whole\\");
    // The prefix itself is compared ignoring case.
    EXPECT_EQ(MatchExactIgnoreRules({"RAVUR:hkcr\\x\\y"}, "HKCR\\X", "Y", "(k)", never),
              "hkcr\\x\\y");
}

TEST(MatchExactIgnoreRules, GivesNothingOnceStopped) {
    const std::vector<std::string> list = {"ravur:hkcu\\a\\b"};
    // Once the callback answers true, the matcher returns an empty string, even though this item
    // is in the list.
    EXPECT_EQ(MatchExactIgnoreRules(list, "HKCU\\A", "B", "(k)", [] { return true; }), "");
}

// ---- extra rule lines -------------------------------------------------------------------

TEST(MatchExtraRules, ExcusesByTextOrByKeyAndValue) {
    // Match is the text expected back: the item's key for a :: rule, the bracketed key name for a
    // key rule, and empty when no line excuses the item.
    struct TCase {
        std::vector<std::string> Rules;
        const char* Key;
        const char* Entry;
        const char* Data;
        const char* Match;
    } cases[] = {
        {{}, "HKCU\\A", "B", "C", ""},
        {{"::needle"}, "HKCU\\A", "B", "xNEEDLEx", "HKCU\\A"},
        {{"::needle"}, "HKCU\\A", "B", "C", ""},
        {{"::"}, "HKCU\\A", "B", "C", ""},
        {{"[HKCU\\A]"}, "hkcu\\a", "B", "C", "HKCU\\A"},
        {{"[HKCU\\A]"}, "HKCU\\A\\Sub", "B", "C", "HKCU\\A"},            // key contains the name
        {{"[HKCU\\A\\Deeper]"}, "HKCU\\A", "B", "C", "HKCU\\A\\Deeper"}, // key lies within it
        {{"[HKCU\\Other]"}, "HKCU\\A", "B", "C", ""},
        {{"[HKCU\\A]B="}, "HKCU\\A", "b", "C", "HKCU\\A"},
        {{"[HKCU\\A]B="}, "HKCU\\A", "Z", "C", ""},
        {{"no brackets", "[HKCU\\A]"}, "HKCU\\A", "B", "C", "HKCU\\A"},
        {{"[unclosed"}, "HKCU\\A", "B", "C", ""},
    };
    // A :: line searches the data for the rest of the line, ignoring case; an empty needle excuses
    // nothing. A bracketed key matches when the item's key holds its name or its name holds the
    // item's key, both ignoring case. Text after the bracket, up to =, must then also equal the
    // entry, ignoring case. Lines without brackets, or with an unclosed one, are skipped, and
    // later lines still apply.
    for (const TCase& c : cases) {
        EXPECT_EQ(MatchExtraRules(c.Rules, c.Key, c.Entry, c.Data), c.Match)
            << (c.Rules.empty() ? std::string("(none)") : c.Rules.back()) << " on " << c.Key;
    }
}

} // namespace
} // namespace tq
