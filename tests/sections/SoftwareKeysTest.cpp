// The software keys section: empty vendor keys directly below Software.

#include "SectionFixture.h"

namespace tq {
namespace {

class SoftwareKeysTest : public test::SectionTest {};

TEST_F(SoftwareKeysTest, ReportsOnlyEmptyVendorKeysOfBothRoots) {
    Load(R"(
[HKEY_LOCAL_MACHINE\Software\EmptyVendor]
[HKEY_LOCAL_MACHINE\Software\POLICIES]
[HKEY_LOCAL_MACHINE\Software\Full]
"Version"="1"
[HKEY_CURRENT_USER\Software\Foo]
[HKEY_CURRENT_USER\Software\classes]
[HKEY_CURRENT_USER\Software\WithValue]
"a"=dword:00000001
[HKEY_CURRENT_USER\Software\WithSubkey\Empty]
[HKEY_CURRENT_USER\Software\BlankDefault]
@=""
)");
    test::TScanRecord record = Run(10);
    // Not: values, a subkey (itself empty but one level too deep), a blank default value,
    // Classes and Policies in any case.
    EXPECT_EQ(WholeKeys(record),
              (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Foo",
                                        "HKEY_LOCAL_MACHINE\\Software\\EmptyVendor"}));
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().SoftwareKeyProblem);
}

} // namespace
} // namespace tq
