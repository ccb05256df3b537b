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
    // missing folder, an order key with an "Order" value. Hollow holds nothing, but its
    // folder exists: the section descends into it and finds Inner's folder gone.
    EXPECT_EQ(WholeKeys(record), (std::vector<std::string>{
                                     kOrder + "Favorites\\EmptyFav",
                                     kOrder + "Start Menu\\Programs\\Games",
                                     kOrder + "Start Menu\\Programs\\hollow\\Inner",
                                     kOrder + "Start Menu\\Programs\\office\\Gone",
                                 }));
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().InvalidEntryProblem);
}

// Each tree against the folders it orders: the Start Menu2 tree against the Programs
// folders, the Favorites tree against the user's Favorites folder. An order that holds
// nothing is reported only when its folder is gone.
TEST_F(StartMenuOrderTest, AnOrderWhoseFolderExistsIsNeverReported) {
    folder_.Folder("Favorites");
    folder_.Folder("Favorites\\Links");
    Load(R"(
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders]
"Programs"="{T}User"
"Favorites"="{T}Favorites"
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Favorites\Links]
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Favorites\Gone]
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu2\Programs\Hollow]
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu2\Programs\Shared]
[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder\Start Menu2\Programs\Gone]
"Order"=hex:01
)");
    // Shared is a folder of the common Programs folder, which this machine does not give.
    EXPECT_EQ(WholeKeys(Run(9)), (std::vector<std::string>{
                                     kOrder + "Favorites\\Gone",
                                     kOrder + "Start Menu2\\Programs\\Shared",
                                 }));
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
