/*
 * Holds the fixed comparison texts of the scanner's filters as constexpr arrays in an unnamed
 * namespace and hands each out through an accessor that returns a read-only span over it. Rules 1
 * to 6 are plain lists whose field and match kind are set by the list they sit in. Rule 7 is a
 * list of clause arrays, in which every clause names its own field, match kind and group. The
 * protected keys, the two class registrations, the history-list words and the component-item words
 * follow as further lists. Rule 3's list ends with the test-data file name, so an item whose full
 * text holds that name meets rule 3.
 */
#include "scan/FilterTables.h"

namespace tq::filter_tables {
namespace {

// Rule 1: K equals one of these.
constexpr std::string_view kRule1KeyEquals[] = {
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Path\\ccApp.exe",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\AppPaths\\IntelliMover.exe",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\AppPaths\\YourApp.Exe",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IntelliMover.exe",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\YourApp.Exe",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\BackupRestore\\FilesNotToBackup",
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Setup\\VarLDID",
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Setup",
    "HKEY_LOCAL_MACHINE\\Software\\Symantec\\Norton Ghost\\GhostShortcuts",
    "HKEY_LOCAL_MACHINE\\Software\\Symantec\\Norton Ghost",
    "HKEY_CLASSES_ROOT\\Applications\\radrun.exe",
    "HKEY_LOCAL_MACHINE\\Software\\classes\\Applications\\radrun.exe",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\CrashControl",
    "HKEY_LOCAL_MACHINE\\Software\\Clients\\JavaVM\\MSJavaVM\\InstallInfo",
};

// Rule 2: K contains one of these.
constexpr std::string_view kRule2KeyContains[] = {
    "CurrentVersion\\App Paths\\backappl.exe",
    "mapifvbx.object",
    "System.",
    "VsaVbRT.8.0",
    "outlspam.SmartScreenFactoryOutlook",
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Automap\\10.0",
    "HKEY_LOCAL_MACHINE\\.dbd",
    "HKEY_LOCAL_MACHINE\\.dbx",
    "Scan\\ExcludedItems\\",
    "Software\\Rwinvg",
    "MountPoints",
    "classes\\Win32_",
    "classes_root\\Win32_",
    "classes\\System.",
    "classes_root\\System.",
    "classes\\CERTMGR.",
    "classes_root\\CERTMGR.",
    "OpenWithList\\PhotoshopElementsEditor.exe",
    "\\F-Secure\\",
    "\\Free Download Manager\\Settings\\Groups",
    "Software\\Microsoft\\Shared Tools\\MSConfig\\startupfolder",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RenameFiles",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\",
    "Software\\Microsoft\\Windows\\CurrentVersion\\InternetSettings\\",
    "software\\microsoft\\windows\\currentversion\\explorer\\shell folders",
    "software\\microsoft\\devStudio\\6.0\\recent file list",
    "AntiVirus",
    "Anti-Virus",
    "Scanner",
    "Spyware",
    "Spam",
    "Firewall",
};

// Rule 3: F contains one of these.
constexpr std::string_view kRule3FullContains[] = {
    "AutoRout.exe",
    "{80ee4902-33a8-11d1-a213-0080c88593a5}",
    ".p65\\ShellNew",
    ".pm6\\ShellNew",
    "PageMaker.pm6",
    "PageMaker.p65",
    "NewTech Infosystems\\NTI CD-Maker",
    "KernelFaultCheck",
    "{36979988-16E1-4FE7-B7D8-F51B09151AEE}",
    "{549B5CD8-4A86-11D7-A4DF-000874180BB3}",
    "{DAD90BC7-5321-4048-939A-694B0A274C02}",
    "EEFONTS.DLL",
    "WordEEFonts",
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Setup",
    "\\Software\\Microsoft\\Internet Explorer\\Styles",
    "DAEMON Tools",
    "\\Components\\90FD7B2728F476E46A8E44A51467E863",
    "\\Components\\42EA72A78B5FCBA43BADBA75CB3790BF",
    "\\Products\\42EA72A78B5FCBA43BADBA75CB3790BF",
    "{22DF8E49-FF69-40D3-AEFF-165FA6BB6A07}",
    "\\Intel\\Network_Services\\",
    "Symantec Shared",
    "BackupRestore\\FilesNotToBackup",
    "{C8DA3399-8196-4CB3-ADD9-30280DCC1A2F}",
    "{F2B8E361-D2E2-11D1-A41F-00609729B902}",
    "{88734684-FCB2-11D2-B9D2-00C04FAC114C}",
    "{88734683-FCB2-11D2-B9D2-00C04FAC114C}",
    "{60C70E11-2B08-4798-B366-C8450CDA7B1A}",
    "GCCollection",
    "{F3007E4D-A34C-4223-8091-744FC60FCDB5}",
    "{7426BFC-4C96-11D0-ABEF-0020AF6B0B7A}",
    "{74246bfc-4c96-11d0-abef-0020af6b0b7a}",
    "{74246BFC-11DO-ABEF-0020AF6BOB7A}",
    "{94ABAF2A-892A-11D1-BBC4-00A0C90640BF}",
    "{7478EF63-8C46-11d1-8D99-00A0C913CAD4}",
    "Software\\Symantec\\Speed Disk\\Local Settings\\Drive Results\\",
    "Software\\Data Fellows\\F-Secure\\Localization",
    "HKEY_LOCAL_MACHINE\\Software\\ThinkingMan Software\\",
    "microsoft\\speech\\recognizers",
    "{6BC096C4-0CE6-11D1-BAAE-00C04FC2E20D}",
    "{7478EF65-8C46-11D1-8D99-00A0913CAD4}",
    "{90087284-D6D6-11D0-8353-00A0C90640BF}",
    "{74246BFC-4C96-11D0-ABEF-0020AF6B0B74}",
    "{D8DA92F4-5F3A-11D1-8355-080009ACD8A8}",
    "{D8DA92E0-5F3A-11D1-8355-080009ACD8A8}",
    "\\services\\eventlog\\",
    "MailSafe",
    "\\services\\npdriver\\imagepath",
    "\\jtpfile",
    "Software\\Microsoft\\WindowsNT\\CurrentVersion\\fonts",
    "Software\\Jasc\\Paint Shop Pro 8\\FileLocations\\",
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office",
    "Software\\Microsoft\\Tracing",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VolumeCaches",
    "Services\\WinTrust",
    "Software\\Hewlett-Packard\\DigitalImaging",
    "\\Quarantine\\",
    "WINDOWS\\System32\\blank.htm",
    "Hewlett-Packard\\DigitalImaging",
    "Software\\Microsoft\\IMAPI\\StashInfo",
    "MsoHelp",
    "\\Control\\CrashControl",
    "\\BackupRestore\\FilesNotToBackup",
    "\\Services\\Eventlog",
    "Beyond TV",
    "BEYONDTV",
    "Software\\Microsoft\\FrontPage\\Editor\\Init Commands",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\CrashControl",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\BackupRestore\\FilesNotToBackup",
    "\\Control\\Session Manager\\Memory Management",
    "HKEY_CLASSES_ROOT\\Interface\\{D8DA92F4-5F3A-11D1-8355-080009ACD8A8}",
    "Genie-Soft\\OEBackup",
    kTestDataFileName,
};

// Rule 3, compared in exact case.
constexpr std::string_view kRule3FullContainsExactCase[] = {
    "applications\\radrun.exe",
    "HPdigitalimaging.exe",
};

// Protected keys: K contains one of these.
constexpr std::string_view kProtectedKeyContains[] = {
    "HKEY_Classes_Root\\exefile",
    "HKEY_Classes_Root\\scrfile",
    "HKEY_Classes_Root\\comfile",
    "HKEY_Classes_Root\\batfile",
    "HKEY_Classes_Root\\piffile",
    "HKEY_Classes_Root\\htafile",
    "HKEY_Classes_Root\\htcfile",
    "HKEY_Classes_Root\\regfile",
    // Windows' own registrations of packaged and built-in apps, machine-wide and per user.
    "HKEY_CLASSES_ROOT\\ActivatableClasses",
    "\\Software\\Classes\\ActivatableClasses",
    "Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel",
    "HKEY_CLASSES_ROOT\\Extensions\\ContractId",
};

// Protected keys: K equals one of these.
constexpr std::string_view kProtectedKeyEquals[] = {
    "HKEY_CURRENT_USER\\software",
    "HKEY_CURRENT_USER\\software\\Microsoft",
    "HKEY_CURRENT_USER\\software\\Microsoft\\Windows",
    "HKEY_CURRENT_USER\\software\\Microsoft\\Windows\\CurrentVersion",
    "HKEY_CURRENT_USER\\software\\Microsoft\\WindowsNT",
    "HKEY_CURRENT_USER\\AppEvents",
    "HKEY_CURRENT_USER\\Console",
    "HKEY_CURRENT_USER\\Control Panel",
    "HKEY_CURRENT_USER\\Identities",
    "HKEY_CURRENT_USER\\Printers",
    "HKEY_CURRENT_USER\\Software\\AppDataLow",
    "HKEY_CURRENT_USER\\Software\\AppDataLow\\Software",
    "HKEY_LOCAL_MACHINE\\software",
    "HKEY_LOCAL_MACHINE\\software\\Microsoft",
    "HKEY_LOCAL_MACHINE\\software\\Microsoft\\Windows",
    "HKEY_LOCAL_MACHINE\\software\\Microsoft\\Windows\\CurrentVersion",
    "HKEY_LOCAL_MACHINE\\software\\Microsoft\\WindowsNT",
    "HKEY_LOCAL_MACHINE\\Software\\RIRorarur",
    "HKEY_LOCAL_MACHINE\\Hardware",
    "HKEY_LOCAL_MACHINE\\Sam",
    "HKEY_LOCAL_MACHINE\\System",
    "HKEY_CLASSES_ROOT\\.exe",
    "HKEY_CLASSES_ROOT\\Applications",
    "HKEY_CLASSES_ROOT\\clsid",
    "HKEY_CLASSES_ROOT\\progid",
    "HKEY_CLASSES_ROOT\\appid",
    "HKEY_CLASSES_ROOT\\TypeLib",
    "HKEY_CLASSES_ROOT\\Interface",
    "HKEY_CLASSES_ROOT\\*",
    "HKEY_CLASSES_ROOT\\Component Categories",
    "HKEY_CLASSES_ROOT\\exefile",
    "HKEY_CLASSES_ROOT\\jtpfile",
    "HKEY_CLASSES_ROOT\\comfile",
    "HKEY_CLASSES_ROOT\\cmdfile",
    "HKEY_CLASSES_ROOT\\Folder",
    "HKEY_CLASSES_ROOT\\htafile",
    "HKEY_CLASSES_ROOT\\htcfile",
    "HKEY_CLASSES_ROOT\\regfile",
    "HKEY_CLASSES_ROOT\\.jtp",
    "HKEY_CLASSES_ROOT\\jtp",
    "HKEY_CLASSES_ROOT\\curfile",
    "HKEY_CLASSES_ROOT\\Applications\\.exe",
    "HKEY_CLASSES_ROOT\\Applications\\.dll",
    "HKEY_CLASSES_ROOT\\Applications\\.com",
    "HKEY_CLASSES_ROOT\\Applications\\.hta",
    "HKEY_CLASSES_ROOT\\Applications\\.htc",
    "HKEY_CLASSES_ROOT\\Applications\\unins000.exe",
    // Windows' own keys of the user's classes (also HKEY_CURRENT_USER\Software\Classes and
    // HKEY_USERS\<SID>_Classes): UAC's registry virtualization store, the per-user settings
    // root, packaged apps' extensions, the 32-bit view and the shell's own types.
    "HKEY_CLASSES_ROOT\\VirtualStore",
    "HKEY_CLASSES_ROOT\\VirtualStore\\MACHINE",
    "HKEY_CLASSES_ROOT\\VirtualStore\\MACHINE\\SOFTWARE",
    "HKEY_CLASSES_ROOT\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node",
    "HKEY_CLASSES_ROOT\\Local Settings",
    "HKEY_CLASSES_ROOT\\Extensions",
    "HKEY_CLASSES_ROOT\\WOW6432Node",
    "HKEY_CLASSES_ROOT\\SystemFileAssociations",
    "HKEY_CLASSES_ROOT\\Directory",
    "HKEY_CLASSES_ROOT\\Drive",
    "HKEY_CLASSES_ROOT\\Unknown",
};

// Class registrations never offered: K equals one of these.
constexpr std::string_view kClassKeyEquals[] = {
    "HKEY_CLASSES_ROOT\\CLSID\\{80EE4901-33A8-11d1-A213-0080C88593A5}",
    "HKEY_CLASSES_ROOT\\CLSID\\{80EE4901-33A8-11d1-A213-0080C88593A5}\\LocalServer32",
};

// Class registrations never offered: K contains one of these.
constexpr std::string_view kClassKeyContains[] = {
    "clsid\\{7478EF65-8C46-11D1-8D99-00A0C913CAD4}",
    "clsid\\{7478EF65-8C46-11D1-8D99-00A0C913CAD4}\\",
};

// Rule 4: ED contains one of these.
constexpr std::string_view kRule4EntryDataContains[] = {"Log file", "Logfile", " log ", ".log"};

// Rule 5: E contains one of these.
constexpr std::string_view kRule5EntryContains[] = {"Default", "Template", "Temp"};

// Rule 6: E equals one of these.
constexpr std::string_view kRule6EntryEquals[] = {
    "UserDbPath", "DefaultLogFileFolder", "Log.Filename", "LogFilename", "LogFile",
};

// Rule 7: combined conditions, one array per rule.
using F = TField;
using M = TMatch;
// Every rule below has exactly two groups, 0 and 1. A rule therefore applies only when its group-0
// clause holds and at least one of its group-1 clauses holds. Here the key must contain the
// group-0 text and F must contain either of the two words. A key that matches but whose F holds
// neither word is not caught.
constexpr TClause kAutoCad[] = {
    {0, F::Key, M::Contains, "Software\\Autodesk\\AutoCAD"},
    {1, F::Full, M::Contains, "ACCOV"},
    {1, F::Full, M::Contains, "SSDCP"},
};
// Group 1 has a single alternative, so both tests must hold. The word may stand anywhere in F,
// which joins key, entry and data.
constexpr TClause kCardScan[] = {
    {0, F::Key, M::Contains, "CurrentVersion\\Installer\\Folders\\"},
    {1, F::Full, M::Contains, "CardScan"},
};
// Group 1 mixes two fields. Below any key containing "\Control\", either the entry equal to the
// name or any data containing ".ini" is enough. Data "a.INI" under such a key also matches, since
// Contains ignores ASCII case.
constexpr TClause kControlIni[] = {
    {0, F::Key, M::Contains, "\\Control\\"},
    {1, F::Entry, M::Equals, "OEMMapFile"},
    {1, F::Data, M::Contains, ".ini"},
};
// Both groups test the key, so the rule needs a key that holds both texts anywhere, in either
// order and in any ASCII case.
constexpr TClause kElevationPolicy[] = {
    {0, F::Key, M::Contains, "Software\\Microsoft\\Internet Explorer\\"},
    {1, F::Key, M::Contains, "ElevationPolicy"},
};
// Only keys whose data contains ".chm" are caught below that key path. Entries with other data
// there are left alone.
constexpr TClause kSnapInHelp[] = {
    {0, F::Key, M::Contains, "Software\\Microsoft\\MMC\\SnapIns"},
    {1, F::Data, M::Contains, ".chm"},
};
// The entry must equal one of the two names in full, ignoring ASCII case. So "installsource"
// matches and "InstallSource2" does not.
constexpr TClause kInstallerSource[] = {
    {0, F::Key, M::Contains, "HKEY_CLASSES_ROOT\\Installer\\"},
    {1, F::Entry, M::Equals, "InstallSource"},
    {1, F::Entry, M::Equals, "LastUsedSource"},
};
// The second group looks for a drive path (":\") inside the key name itself. The rule therefore
// tests how a key is named, not its values.
constexpr TClause kVbSettingsPath[] = {
    {0, F::Key, M::Contains, "VB and VBA Program Settings"},
    {1, F::Key, M::Contains, ":\\"},
};
// The page name may stand in any part of F, whether in the key, the entry or the data, as long as
// the key lies below the given path.
constexpr TClause kExplorerBlankPage[] = {
    {0, F::Key, M::Contains, "Microsoft\\Internet Explorer\\"},
    {1, F::Full, M::Contains, "blank.htm"},
};
// ExactEquals compares case-sensitively, which for "@" changes nothing. The rule needs the entry
// "@" together with data that equals the first text (ignoring case) or contains the second.
constexpr TClause kDeviceManager[] = {
    {0, F::Entry, M::ExactEquals, "@"},
    {1, F::Data, M::Equals, "Device Manager"},
    {1, F::Data, M::Contains, "DevMgrSnapin"},
};
// Both groups look at F, so the two texts may stand in different parts, for example one in the key
// and the other in the entry.
constexpr TClause kMozillaFolder[] = {
    {0, F::Full, M::Contains, "Mozilla"},
    {1, F::Full, M::Contains, "Program Folder Path"},
};
// Group 0 tests F rather than K, so the vendor path may be met in the entry or the data as well.
// The entry must then equal the name, ignoring ASCII case.
constexpr TClause kEpsonTempFile[] = {
    {0, F::Full, M::Contains, "Software\\EPSON\\"},
    {1, F::Entry, M::Equals, "TempFile"},
};
// The Explorer's own session counters among the UserAssist entries (ROT13 of
// UEME_CTLSESSION and UEME_CTLCUACount:ctor): no program's trace.
constexpr TClause kUserAssistCounters[] = {
    {0, F::Key, M::Contains, "\\Explorer\\UserAssist\\"},
    {1, F::Entry, M::Equals, "HRZR_PGYFRFFVBA"},
    {1, F::Entry, M::Equals, "HRZR_PGYPHNPbhag:pgbe"},
};
// Each element is a span built from one of the arrays above, so its length follows that array. A
// clause added there needs no change here. A new rule needs its array defined above and its name
// added to this list, whose order is the order Rule7Combined hands out.
constexpr std::span<const TClause> kRule7Combined[] = {
    kAutoCad,       kCardScan,        kControlIni,     kElevationPolicy,
    kSnapInHelp,    kInstallerSource, kVbSettingsPath, kExplorerBlankPage,
    kDeviceManager, kMozillaFolder,   kEpsonTempFile,  kUserAssistCounters,
};

// These words are looked for in K + "\" + E. A word that holds a backslash can therefore match
// across the joint between the key's last component and the entry.
constexpr std::string_view kHistoryListWords[] = {
    "MRU",        "WinZip\\Filemenu", "history list",
    "RecentFile", "Recent File",      "Closed File",
    "Saved File", "MUICache",         "player classic\\favorites",
};

// Any of these words named in a component item with problem code 106 marks it as the system's.
// Unlike the prefixes below, a word need not stand at the start of a text.
constexpr std::string_view kComSystemWords[] = {"Microsoft", "Windows", "System32", "vmappsdk"};
// These are tested only at the start of the key, entry or data. With "MS", an entry "MSfoo" is
// excused but "fooMS" is not.
constexpr std::string_view kComSystemPrefixes[] = {"MS", "WMP"};

} // namespace

// Every accessor returns a span over a namespace-scope constexpr array. Such an array has static
// storage duration, so the span stays valid for the whole run. Its size is the array's element
// count, so adding an entry to a list needs no other change.
std::span<const std::string_view> Rule1KeyEquals() {
    return kRule1KeyEquals;
}
std::span<const std::string_view> Rule2KeyContains() {
    return kRule2KeyContains;
}
// These texts are matched against F ignoring ASCII case. The list below holds the rule-3 texts
// that must match in their written case.
std::span<const std::string_view> Rule3FullContains() {
    return kRule3FullContains;
}
std::span<const std::string_view> Rule3FullContainsExactCase() {
    return kRule3FullContainsExactCase;
}
std::span<const std::string_view> Rule4EntryDataContains() {
    return kRule4EntryDataContains;
}
std::span<const std::string_view> Rule5EntryContains() {
    return kRule5EntryContains;
}
std::span<const std::string_view> Rule6EntryEquals() {
    return kRule6EntryEquals;
}
// A span of spans: the outer length is the number of combined rules, and each inner span holds one
// rule's clauses in their written order.
std::span<const std::span<const TClause>> Rule7Combined() {
    return kRule7Combined;
}
// These texts are searched for inside K, so a listed text also covers every key below it and any
// key that merely contains it.
std::span<const std::string_view> ProtectedKeyContains() {
    return kProtectedKeyContains;
}
// Each text is compared with the whole of K, so this list covers only the listed key itself and
// not its subkeys.
std::span<const std::string_view> ProtectedKeyEquals() {
    return kProtectedKeyEquals;
}
// The class registrations are split the same way: whole keys here, and contained texts in
// ClassKeyContains.
std::span<const std::string_view> ClassKeyEquals() {
    return kClassKeyEquals;
}
std::span<const std::string_view> ClassKeyContains() {
    return kClassKeyContains;
}
std::span<const std::string_view> HistoryListWords() {
    return kHistoryListWords;
}
std::span<const std::string_view> ComSystemWords() {
    return kComSystemWords;
}
std::span<const std::string_view> ComSystemPrefixes() {
    return kComSystemPrefixes;
}

} // namespace tq::filter_tables
