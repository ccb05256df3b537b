// The Start menu order section with real user and common Programs folders in a temporary
// folder: User\Office\Tools, User\Hollow and Common\Shared.

#include "SectionFixture.h"

namespace tq {
namespace {

const std::string kOrder =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\";

class StartMenuOrderTest : public test::SectionTest {
protected:
    void SetUp() override {
        folder_.Folder("User");
        folder_.Folder("User\\Office");
        folder_.Folder("User\\Office\\Tools");
        folder_.Folder("User\\Hollow");
        folder_.Folder("Common");
        folder_.Folder("Common\\Shared");
    }
};

TEST_F(StartMenuOrderTest, EmptyOrderKeysAndProgramsOrderKeysWithoutAFolder) {
    Load(R"(
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders]
"Programs"="{T}User"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders]
"Common Programs"="{T}Common\\"
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu\Programs\Office]
"Order"=hex:01
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu\Programs\Office\Tools]
"Order"=hex:01
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu\Programs\Office\Gone]
"Order"=hex:01
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu\Programs\Shared]
"Order"=hex:01
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu\Programs\Games]
"Order"=hex:01
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu\Programs\Hollow\Inner]
@=hex:01
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu2\Programs\Games]
"Order"=hex:01
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Favorites\Links]
"Order"=hex:01
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Favorites\EmptyFav]
)");
    test::TScanRecord record = Run(9);
    // Not: folders of either Programs folder, the Start Menu2 and Favorites trees for a
    // missing folder, an order key with an "Order" value.
    EXPECT_EQ(WholeKeys(record), (std::vector<std::string>{
                                     kOrder + "Favorites\\EmptyFav",
                                     kOrder + "Start Menu\\Programs\\Games",
                                     kOrder + "Start Menu\\Programs\\Hollow",
                                     kOrder + "Start Menu\\Programs\\office\\Gone",
                                 }));
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().InvalidEntryProblem);
}

TEST_F(StartMenuOrderTest, WithoutEitherProgramsFolderTheSectionEnds) {
    Load(R"(
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders]
"Programs"="{T}NoSuchFolder"
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Favorites\EmptyFav]
)");
    EXPECT_TRUE(Run(9).Items.empty());
}

} // namespace
} // namespace tq
