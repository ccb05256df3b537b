// The COM registration section over a memory registry whose server files live in a real
// temporary folder: present.dll exists there, missing.dll does not.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SectionFixture.h"

namespace tq {
namespace {

constexpr const char* kRoot = "HKEY_CLASSES_ROOT\\";

// Five of each list key, so that the section runs at all.
constexpr const char* kBase = R"(
[HKEY_CLASSES_ROOT\AppID\{A0000001-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\AppID\{A0000002-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\AppID\{A0000003-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\AppID\{A0000004-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\AppID\{A0000005-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\CLSID\{C0000005-0000-0000-0000-000000000000}\InProcServer32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\CLSID\{C0000006-0000-0000-0000-000000000000}\InProcServer32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\CLSID\{C0000007-0000-0000-0000-000000000000}\InProcServer32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\CLSID\{C0000008-0000-0000-0000-000000000000}\InProcServer32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\CLSID\{C0000009-0000-0000-0000-000000000000}\InProcServer32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\TypeLib\{B0000002-0000-0000-0000-000000000000}\1.0\0\win32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\TypeLib\{B0000003-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\TypeLib\{B0000004-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\TypeLib\{B0000005-0000-0000-0000-000000000000}]
[HKEY_CLASSES_ROOT\TypeLib\{B0000006-0000-0000-0000-000000000000}]
)";

constexpr const char* kBroken = R"(
[HKEY_CLASSES_ROOT\CLSID\{C0000001-0000-0000-0000-000000000000}\InProcServer32]
@="{T}missing.dll"
[HKEY_CLASSES_ROOT\CLSID\{C0000001-0000-0000-0000-000000000000}\LocalServer32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\CLSID\{C0000002-0000-0000-0000-000000000000}\InProcServer32]
@="{T}missing.dll"
[HKEY_CLASSES_ROOT\CLSID\{C0000002-0000-0000-0000-000000000000}\InProcHandler32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\CLSID\{C0000003-0000-0000-0000-000000000000}\InProcServer32]
@=""
[HKEY_CLASSES_ROOT\CLSID\{C0000004-0000-0000-0000-000000000000}]
"AppID"="{A0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\CLSID\{C0000004-0000-0000-0000-000000000000}\InProcServer32]
@="{T}present.dll"
[HKEY_CLASSES_ROOT\CLSID\{C000000A-0000-0000-0000-000000000000}]
"AppID"="{a0000003-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\TypeLib\{B0000001-0000-0000-0000-000000000000}\1.0\0\win32]
@="{T}missing.tlb"
[HKEY_CLASSES_ROOT\TypeLib\{B0000001-0000-0000-0000-000000000000}\2.0\0\win64]
@="{T}missing64.tlb"
[HKEY_CLASSES_ROOT\Interface\{D0000001-0000-0000-0000-000000000000}\TypeLib]
@="{B0000001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000002-0000-0000-0000-000000000000}\TypeLib]
@="{B0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000003-0000-0000-0000-000000000000}\ProxyStubClsId32]
@="{C0000001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000004-0000-0000-0000-000000000000}\TypeLib]
@="{b0000002-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000004-0000-0000-0000-000000000000}\ProxyStubClsId]
@="{C0000005-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000005-0000-0000-0000-000000000000}\ProxyStubClsId]
@="{C0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000006-0000-0000-0000-000000000000}\TypeLib]
@="{B0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000006-0000-0000-0000-000000000000}\ProxyStubClsid32]
@="{C0000005-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000007-0000-0000-0000-000000000000}\TypeLib]
@="{B0000001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000007-0000-0000-0000-000000000000}\ProxyStubClsid32]
@="{C0000006-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000008-0000-0000-0000-000000000000}\TypeLib]
@="{B0000003-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000008-0000-0000-0000-000000000000}\ProxyStubClsid32]
@="{C0000001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000009-0000-0000-0000-000000000000}\TypeLib]
@="{B0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Interface\{D0000009-0000-0000-0000-000000000000}\ProxyStubClsid32]
@="{C0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Acme.BadClass\CLSID]
@="{C0000001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Acme.BadAppId\CLSID]
@="{c0000004-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Acme.Unregistered\CLSID]
@="{C0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Acme.Good\CLSID]
@="{C0000002-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Acme.Empty\CLSID]
@=""
[HKEY_CLASSES_ROOT\Microsoft.Thing\CLSID]
@="{C0000001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\.acme\CLSID]
@="{C0000001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\*\CLSID]
@="{C0000001-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\ZZZ.Last\CLSID]
@="{C0000001-0000-0000-0000-000000000000}"
)";

class ComRegistrationsTest : public test::SectionTest {
protected:
    void SetUp() override { folder_.File("present.dll", "x"); }
    std::vector<std::string> Found(const test::TScanRecord& record) {
        return WholeKeyProblems(record, kRoot);
    }
    static std::string Row(const std::string& key, const std::string& problem) {
        return kRoot + key + " | " + problem;
    }
};

TEST_F(ComRegistrationsTest, BrokenClassesSpreadToInterfacesAndProgramIdentifiers) {
    Load(std::string(kBase) + kBroken);
    test::TScanRecord record = Run(16);
    const std::string cls = Texts().ComClassProblem;
    const std::string lib = Texts().ComTypeLibProblem;
    const std::string prog = Texts().ComProgIdProblem;
    // Not found: a class with one server present (C2), a blank server text (C3), an AppID
    // that is registered though written in another case (C000000A), a win64-only missing
    // library, an interface naming a good library and a good class (D4), interfaces that
    // still have one way to be marshalled: a usable proxy/stub class beside an unregistered
    // (D6) or broken (D7) library, a registered library beside a broken proxy (D8); a ProgID
    // of a good
    // class (Acme.Good) or with a blank CLSID (Acme.Empty), ".acme" and "*", and
    // Microsoft.Thing, which reporting keeps out as part of the system.
    EXPECT_EQ(Found(record),
              Sorted({
                  Row("Acme.BadAppId", prog),
                  Row("Acme.BadClass", prog),
                  Row("Acme.Unregistered", prog),
                  Row("CLSID\\{C0000001-0000-0000-0000-000000000000}", cls),
                  Row("CLSID\\{C0000004-0000-0000-0000-000000000000}", Texts().ComAppIdProblem),
                  Row("Interface\\{D0000001-0000-0000-0000-000000000000}", lib),
                  Row("Interface\\{D0000002-0000-0000-0000-000000000000}", lib),
                  Row("Interface\\{D0000003-0000-0000-0000-000000000000}", cls),
                  Row("Interface\\{D0000005-0000-0000-0000-000000000000}", cls),
                  Row("Interface\\{D0000009-0000-0000-0000-000000000000}", lib),
                  Row("TypeLib\\{B0000001-0000-0000-0000-000000000000}", lib),
                  Row("ZZZ.Last", prog),
              }));
    // A whole-key row names what goes with the key: no rows of their own for its contents.
    const std::vector<std::string> rows = Rows(record);
    EXPECT_EQ(std::find_if(rows.begin(), rows.end(),
                           [](const std::string& row) {
                               return row.find("InProcServer32 | @") != std::string::npos;
                           }),
              rows.end());
    for (const TNewItem& item : record.Items)
        if (item.Key == "HKEY_CLASSES_ROOT\\CLSID\\{C0000001-0000-0000-0000-000000000000}")
            EXPECT_NE(item.Evidence.find("the key holds 2 subkeys"), std::string::npos)
                << item.Evidence;
}

TEST_F(ComRegistrationsTest, AClassIsCheckedForItsAppIdAndItsServersApart) {
    Load(std::string(kBase) + R"(
[HKEY_CLASSES_ROOT\CLSID\{C0000001-0000-0000-0000-000000000000}]
"AppID"="{A0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\CLSID\{C0000001-0000-0000-0000-000000000000}\InProcServer]
@="{T}missing.dll"
)");
    EXPECT_EQ(Found(Run(16)).size(), 2u);
}

TEST_F(ComRegistrationsTest, TooFewRegistrationsEndTheSectionQuietly) {
    // Four AppIDs only: a registry this thin is not one the lists can be trusted on.
    Load(std::string(kBase) + kBroken + R"(
[-HKEY_CLASSES_ROOT\AppID\{A0000005-0000-0000-0000-000000000000}]
)");
    EXPECT_TRUE(Run(16).Items.empty());
}

// A user profile's classes alone (an offline scan of NTUSER.DAT and UsrClass.dat without
// the machine's SOFTWARE hive) hold too few AppIDs, type libraries and classes for the
// lists to be trusted: nothing is reported, not even a ProgID naming an unregistered class.
// With the machine's classes beside them, the user's classes take part through
// HKEY_CLASSES_ROOT: a ProgID naming the user's own class is good, one naming no class is
// found.
TEST_F(ComRegistrationsTest, TheUsersClassesTakePartThroughTheClassesRoot) {
    registry_.Store().SetMergedClassesRoot(true);
    Load(R"(
[HKEY_CURRENT_USER\Software\Classes\AppID\{A0000011-0000-0000-0000-000000000000}]
[HKEY_CURRENT_USER\Software\Classes\CLSID\{C0000011-0000-0000-0000-000000000000}\InProcServer32]
@="{T}present.dll"
[HKEY_CURRENT_USER\Software\Classes\User.Good\CLSID]
@="{C0000011-0000-0000-0000-000000000000}"
[HKEY_CURRENT_USER\Software\Classes\User.Unregistered\CLSID]
@="{C0000098-0000-0000-0000-000000000000}"
)");
    EXPECT_TRUE(Run(16).Items.empty());

    Load(kBase);
    EXPECT_EQ(Found(Run(16)),
              std::vector<std::string>{Row("User.Unregistered", Texts().ComProgIdProblem)});
}

TEST_F(ComRegistrationsTest, IgnoredNamesNeverBecomeFindingsInAnyPass) {
    // Ignored: a broken class and a broken library (so what points at them stays good), an
    // interface and a ProgID naming an unregistered class. Ignored items would be reported
    // marked; none of them may appear at all.
    Load(std::string(kBase) + R"(
[HKEY_CLASSES_ROOT\CLSID\{C00000FF-0000-0000-0000-0000000000AA}\InProcServer32]
@="{T}missing.dll"
[HKEY_CLASSES_ROOT\CLSID\{C00000FE-0000-0000-0000-0000000000AA}]
"AppID"="{A0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\TypeLib\{B00000FF-0000-0000-0000-0000000000AA}\1.0\0\win32]
@="{T}missing.tlb"
[HKEY_CLASSES_ROOT\Interface\{D0000001-0000-0000-0000-000000000000}\TypeLib]
@="{B00000FF-0000-0000-0000-0000000000AA}"
[HKEY_CLASSES_ROOT\Interface\{D0000002-0000-0000-0000-000000000000}\ProxyStubClsId]
@="{C00000FF-0000-0000-0000-0000000000AA}"
[HKEY_CLASSES_ROOT\Interface\{D0000003-0000-0000-0000-0000000000AA}\ProxyStubClsId]
@="{C0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Acme.UsesIgnored\CLSID]
@="{C00000FE-0000-0000-0000-0000000000AA}"
[HKEY_CLASSES_ROOT\Acme.Skipped\CLSID]
@="{C0000099-0000-0000-0000-000000000000}"
[HKEY_CLASSES_ROOT\Acme.Counted\CLSID]
@="{C0000099-0000-0000-0000-000000000000}"
)");
    test::TScanRecord record = Run(16, {"0000000000AA}", "Skipped"}, /*reportIgnored*/ true);
    EXPECT_EQ(Found(record),
              (std::vector<std::string>{Row("Acme.Counted", Texts().ComProgIdProblem)}));
}

TEST_F(ComRegistrationsTest, MoreThanAHundredFindingsAreNotReportedAtAll) {
    struct TCase {
        int ProgIds;
        size_t Reported;
    };
    for (TCase c : {TCase{100, 100}, TCase{101, 0}}) {
        SCOPED_TRACE(c.ProgIds);
        std::string text = kBase;
        for (int i = 0; i < c.ProgIds; ++i)
            text += "[HKEY_CLASSES_ROOT\\Acme.P" + std::to_string(1000 + i) +
                    "\\CLSID]\n@=\"{C0000099-0000-0000-0000-000000000000}\"\n";
        test::TScopedMemoryRegistry fresh(RegText(text));
        EXPECT_EQ(Found(Run(16)).size(), c.Reported);
    }
}

} // namespace
} // namespace tq
