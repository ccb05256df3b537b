// The file types section over a memory registry: which class and FileExts keys count as
// carrying nothing. No extension used here has a program associated with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SectionFixture.h"

namespace tq {
namespace {

struct TClassKeyCase {
    const char* Name;
    const char* Registry;
    bool Reported; // is the key named in Key reported as a whole key?
    // Key also fixes the hive the case is judged under: the loop below takes the text before its
    // first backslash as the prefix for WholeKeyProblems.
    const char* Key = "HKEY_CLASSES_ROOT\\.xyz";
};

// Cases come in reported/near-miss pairs. A blank expandable default alone keeps the key, but
// beside an empty subkey it does not. A filled value anywhere down the tree, or a GUID-named
// subkey, also keeps the key. A protected extension (.EXE) or a GUID-like key name is never
// offered.
const TClassKeyCase kCases[] = {
    {"no values", "[HKEY_CLASSES_ROOT\\.xyz]", true},
    {"empty default string", "[HKEY_CLASSES_ROOT\\.xyz]\n@=\"\"", true},
    {"blank default string in a subkey", "[HKEY_CLASSES_ROOT\\.xyz\\shell]\n@=\"  \"", true},
    {"NoOpen value in any case", "[HKEY_CLASSES_ROOT\\.xyz]\n\"NoOpen\"=\"\"", true},
    {"empty shell\\open tree", "[HKEY_CLASSES_ROOT\\.xyz\\shell\\open]", true},
    {"blank expandable default beside an empty subkey",
     "[HKEY_CLASSES_ROOT\\.xyz]\n@=hex(2):00,00\n[HKEY_CLASSES_ROOT\\.xyz\\shell]", true},
    {"long name judged without association", "[HKEY_CLASSES_ROOT\\.xhtml]", true,
     "HKEY_CLASSES_ROOT\\.xhtml"},
    {"filled default", "[HKEY_CLASSES_ROOT\\.xyz]\n@=\"xyzfile\"", false},
    {"protected default text", "[HKEY_CLASSES_ROOT\\.xyz]\n@=\"ExeFile\"", false},
    {"other value", "[HKEY_CLASSES_ROOT\\.xyz]\n\"Content Type\"=\"\"", false},
    {"blank expandable default alone", "[HKEY_CLASSES_ROOT\\.xyz]\n@=hex(2):00,00", false},
    {"value deep in the tree", "[HKEY_CLASSES_ROOT\\.xyz\\shell\\open\\command]\n@=\"x\"", false},
    {"GUID-named subkey",
     "[HKEY_CLASSES_ROOT\\.xyz\\ShellEx\\{8895B1C6-B41F-4C1C-A562-0D564250836F}]", false},
    {"protected extension", "[HKEY_CLASSES_ROOT\\.EXE]", false, "HKEY_CLASSES_ROOT\\.EXE"},
    {"GUID-like key name", "[HKEY_CLASSES_ROOT\\{A-B}]", false, "HKEY_CLASSES_ROOT\\{A-B}"},
    {"FileExts entry with empty subkeys",
     "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.qqq"
     "\\OpenWithList]\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"
     "\\FileExts\\.qqq\\OpenWithProgids]",
     true,
     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.qqq"},
    {"FileExts entry with a filled OpenWithList",
     "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.qqq"
     "\\OpenWithList]\n\"a\"=\"qqq.exe\"\n\"MRUList\"=\"a\"",
     false,
     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.qqq"},
};

class FileTypesTest : public test::SectionTest {};

// Each case gets its own TScopedMemoryRegistry, so no case's keys leak into the next one's scan of
// section 7.
TEST_F(FileTypesTest, EmptyClassKeysAndTheirNearMisses) {
    for (const TClassKeyCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        test::TScopedMemoryRegistry fresh(RegText(std::string(c.Registry) + "\n"));
        test::TScanRecord record = Run(7);
        std::vector<std::string> expected;
        if (c.Reported) expected.push_back(std::string(c.Key) + " | " + Texts().FileTypeProblem);
        // For "HKEY_CLASSES_ROOT\\.xyz", find('\\') returns 17, so the (pointer, count)
        // constructor keeps "HKEY_CLASSES_ROOT". That prefix then covers every key of the hive.
        const std::string prefix(c.Key, std::string_view(c.Key).find('\\'));
        // expected holds at most the one row, so the case also fails if any other key of the same
        // hive is reported.
        EXPECT_EQ(WholeKeyProblems(record, prefix), expected);
    }
}

// Of the four keys, .bbb has a filled default and stays. EmptyType is reported by its class key,
// not its empty shell subkey. The bare FileExts entry .ccc is reported from the current user's
// list.
TEST_F(FileTypesTest, EveryEmptyKeyOfBothListsIsReportedOnce) {
    Load(R"(
[HKEY_CLASSES_ROOT\.aaa]
[HKEY_CLASSES_ROOT\.bbb]
@="bbbfile"
[HKEY_CLASSES_ROOT\EmptyType\shell]
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.ccc]
)");
    test::TScanRecord record = Run(7);
    std::vector<std::string> found = WholeKeyProblems(record, "HKEY_CLASSES_ROOT\\");
    // The two hives are read separately and merged. Sorting both sides keeps the check free of the
    // order the section reports them in.
    for (std::string& key : WholeKeyProblems(record, "HKEY_CURRENT_USER\\"))
        found.push_back(key);
    EXPECT_EQ(Sorted(found),
              Sorted({"HKEY_CLASSES_ROOT\\.aaa | " + Texts().FileTypeProblem,
                      "HKEY_CLASSES_ROOT\\EmptyType | " + Texts().FileTypeProblem,
                      "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"
                      "\\FileExts\\.ccc | " +
                          Texts().FileTypeProblem}));
}

// A user profile's own classes (HKEY_CURRENT_USER\Software\Classes, where UsrClass.dat
// goes) as an offline scan sees them through HKEY_CLASSES_ROOT: the user's empty type is
// found there, the user's type that names a machine's class is not empty, and the keys
// Windows keeps in every user's classes are never offered.
TEST_F(FileTypesTest, TheUsersClassesAreJudgedThroughTheClassesRoot) {
    // Turned on before Load and Run, so that the keys written under the user's Software\Classes
    // are seen under HKEY_CLASSES_ROOT.
    registry_.Store().SetMergedClassesRoot(true);
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\Classes\acmefile\shell\open\command]
@="acme.exe \"%1\""
[HKEY_CURRENT_USER\Software\Classes\.acme]
@="acmefile"
[HKEY_CURRENT_USER\Software\Classes\.userempty]
[HKEY_CURRENT_USER\Software\Classes\VirtualStore\MACHINE\SOFTWARE\WOW6432Node]
[HKEY_CURRENT_USER\Software\Classes\Local Settings\MuiCache]
[HKEY_CURRENT_USER\Software\Classes\SystemFileAssociations\image\shell]
[HKEY_CURRENT_USER\Software\Classes\WOW6432Node\CLSID]
[HKEY_CURRENT_USER\Software\Classes\Extensions\ContractId\Windows.Launch]
)");
    // Only .userempty is found. .acme names acmefile, whose open command lies in the machine's
    // classes. The VirtualStore, Local Settings, SystemFileAssociations, WOW6432Node and
    // Extensions keys hold no values, yet none is reported.
    EXPECT_EQ(
        WholeKeyProblems(Run(7), "HKEY_CLASSES_ROOT\\"),
        std::vector<std::string>{"HKEY_CLASSES_ROOT\\.userempty | " + Texts().FileTypeProblem});
}

} // namespace
} // namespace tq
