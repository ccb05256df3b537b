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
[HKEY_LOCAL_MACHINE\Software\Secure]
[HKEY_LOCAL_MACHINE\Software\RegisteredApplications]
[HKEY_LOCAL_MACHINE\Software\Clients]
[HKEY_LOCAL_MACHINE\Software\Classes]
[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Secure]
[HKEY_LOCAL_MACHINE\Software\Registered Applications]
[HKEY_LOCAL_MACHINE\Software\WOW6432Node\Registered Applications]
[HKEY_LOCAL_MACHINE\Software\WOW6432Node\EmptyOldVendor]
[HKEY_CURRENT_USER\Software\AppDataLow]
[HKEY_CURRENT_USER\Software\Wow6432Node]
)");
    test::TScanRecord record = Run(10);
    // Not: values, a subkey (itself empty but one level too deep), a blank default value,
    // Windows' own keys (Classes, Policies, Secure, AppDataLow ...) in any case.
    EXPECT_EQ(WholeKeys(record),
              (std::vector<std::string>{
                  "HKEY_CURRENT_USER\\Software\\Foo", "HKEY_LOCAL_MACHINE\\Software\\EmptyVendor",
                  "HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\EmptyOldVendor"}));
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().SoftwareKeyProblem);
}

} // namespace
} // namespace tq
