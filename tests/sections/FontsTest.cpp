// The fonts section with the Windows folder's Fonts folder holding a few font files (a
// temporary Windows folder in the Linux build; the prefix's own Fonts folder under Wine,
// with uniquely named files removed again afterwards).

#include "SectionFixture.h"

#include "platform/DriveMap.h"
#include "platform/System.h"
#include "scan/sections/Fonts.h"

namespace tq {
namespace {

// The fonts list of the Windows NT key. kFonts below is a second list, also read, as the Old row
// shows.
const std::string kNtFonts =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
const std::string kFonts =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";

// SetUp saves the current Windows folder, points it at the temporary one and writes the four font
// files into its Fonts folder. It also puts outside.fnt in the temporary root. TearDown removes
// the font files and restores the saved folder.
class FontsTest : public test::SectionTest {
protected:
    void SetUp() override {
        previousWindows_ = platform::WindowsFolder();
        folder_.Folder("Windows");
        folder_.Folder("Windows\\Fonts");
        platform::SetWindowsFolder(folder_ / "Windows");
        // Read back from WindowsFolder rather than built from folder_, because under Wine the
        // setter may not take and the files then go into the prefix's Fonts folder.
        fonts_ = platform::WindowsFolder() + "\\Fonts\\";
        for (const char* name : kFontFiles) {
            EXPECT_TRUE(platform::WriteWholeFile(fonts_ + name, "x")) << fonts_ + name;
        }
        folder_.File("outside.fnt", "x");
    }
    // Files are removed by name, since under Wine they sit outside the temporary folder that
    // cleans itself up.
    void TearDown() override {
        for (const char* name : kFontFiles)
            platform::RemoveFile(fonts_ + name);
        platform::SetWindowsFolder(previousWindows_);
    }
    static constexpr const char* kFontFiles[] = {"tqfont-a.ttf", "tqfont-b.fon", "tqfont-c.ttf",
                                                 "tqfont-named.fon"};
    std::string previousWindows_;
    std::string fonts_;
};

TEST_F(FontsTest, ReportsRegistrationsWhoseFileIsFoundUnderNoName) {
    Load(R"reg(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]
"A (TrueType)"="tqfont-a.ttf"
"Gone (TrueType)"="tqfont-gone.ttf"
"Bare fon"="tqfont-b"
"Bare ttf"=" tqfont-c "
"Outside"="{T}outside.fnt"
"Outside gone"="{T}gone.fnt"
"Never"="ALBR55W.TTF"
"Empty"=""
"Number"=dword:00000001
"tqfont-named.fon"="tqfont-other.fon"
"Share"="\\\\tq-no-server\\fonts\\tqfont-share.ttf"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Fonts]
"Old"="tqfont-old.ttf"
)reg");
    // Of the values loaded, only the three whose file is missing become rows, in list order, the
    // NT list first. Bare names, padded text, a full path and a value named after an existing file
    // are all found.
    test::TScanRecord record = Run(8);
    EXPECT_EQ(Rows(record), (std::vector<std::string>{
                                kNtFonts + " | Gone (TrueType) | tqfont-gone.ttf",
                                kNtFonts + " | Outside gone | {T}gone.fnt",
                                kFonts + " | Old | tqfont-old.ttf",
                            }));
    // Asserted first so that front() is never called on an empty list.
    ASSERT_FALSE(record.Items.empty());
    EXPECT_EQ(record.Items.front().Problem, test::EnglishCleanerLanguage().FontProblem);
}

TEST_F(FontsTest, WithoutAFontsFolderNothingIsReported) {
    // With no Windows folder at all there are no fonts to look in. Nothing is reported, not even a
    // plainly missing file.
    platform::SetWindowsFolder(folder_ / "NoWindows");
    // Under a fixed Windows folder the redirection does not take, so the case cannot be staged.
    if (platform::WindowsFolder() != folder_ / "NoWindows") GTEST_SKIP() << "fixed Windows folder";
    Load(R"reg(
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]
"Gone (TrueType)"="tqfont-gone.ttf"
)reg");
    EXPECT_TRUE(Run(8).Items.empty());
}

// Wine registers its bitmap fonts by bare file name and keeps them in its data folder.
TEST_F(FontsTest, BareNamesAreAlsoLookedForInWinesFontsFolder) {
    folder_.Folder("WineData");
    folder_.Folder("WineData\\fonts");
    folder_.File("WineData\\fonts\\tqwine-e.fon", "x");
    // The second folder is the Wine data folder; an empty one means no Wine folder is looked in.
    const TFontFolders withWine{fonts_, folder_ / "WineData\\fonts\\"};
    const TFontFolders withoutWine{fonts_, ""};
    struct Case {
        std::string file;
        bool withWine;
        bool withoutWine;
    };
    // Wine's folder answers only for bare names, with or without the .fon extension. A font in the
    // Windows Fonts folder is found either way.
    const Case cases[] = {
        {"tqwine-e.fon", true, false},
        {"tqwine-e", true, false},
        {"tqfont-a.ttf", true, true},
        {"tqwine-gone.fon", false, false},
        // Only a bare name is Wine's: a path names its own folder.
        {"fonts\\tqwine-e.fon", false, false},
        {"C:\\tqwine-e.fon", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontFileFound(withWine, c.file, "Name"), c.withWine) << c.file;
        EXPECT_EQ(FontFileFound(withoutWine, c.file, "Name"), c.withoutWine) << c.file;
    }
}

// A Wine bitmap font takes all of these: a Wine folder set, the local machine's key, a bare name
// and a .fon extension in any case. Dropping any one makes it false.
TEST(WineBitmapFontTest, BareBitmapFontsOfTheMachineUnderWineOnly) {
    const TFontFolders wine{"C:\\Windows\\Fonts\\", "Z:\\usr\\share\\wine\\fonts\\"};
    const TFontFolders windows{"C:\\Windows\\Fonts\\", ""};
    struct Case {
        const TFontFolders* folders;
        RegKey root;
        const char* file;
        bool wines;
    };
    const Case cases[] = {
        {&wine, kHKeyLocalMachine, "serife.fon", true},
        {&wine, kHKeyLocalMachine, "SERIFE.FON", true},
        {&windows, kHKeyLocalMachine, "serife.fon", false},
        {&wine, kHKeyCurrentUser, "serife.fon", false},
        {&wine, kHKeyLocalMachine, "serife.ttf", false},
        {&wine, kHKeyLocalMachine, "serife", false},
        {&wine, kHKeyLocalMachine, "C:\\Fonts\\serife.fon", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWineBitmapFont(*c.folders, c.root, c.file), c.wines) << c.file;
}

} // namespace
} // namespace tq
