// The Help menu's answers: a document that cannot be opened is named in a message, and
// About shows the name and version the program file's version resource gives.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "GuiTestSupport.h"
#include "gui/BackupForm.h"
#include "gui/MainForm.h"
#include "gui/wnd/VersionResource.h"
#include "platform/Utf.h"

namespace tq::gui::test {
namespace {

class HelpAndAbout : public GuiTest {
protected:
    void SetUp() override {
        ShipLanguage("English.lng");
        ASSERT_TRUE(main.Create());
        ASSERT_TRUE(backup.Create());
        main.SetBackupForm(&backup);
        ASSERT_TRUE(main.LoadLanguage(context.Env.LanguagesDir + "English.lng"));
    }
    // The text of the message box a command of window opens.
    std::string MessageOf(TForm& window, UINT id) {
        TMessageBoxAnswer answer(IDOK);
        window.Send(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        EXPECT_TRUE(answer.Answered()) << "no message box for command " << id;
        return answer.Text();
    }

    TMainForm main{context};
    TBackupForm backup{context};
};

// The throwaway program folder has no Documentation folder: each help item says which
// document it could not open, in both windows.
TEST_F(HelpAndAbout, AHelpDocumentThatCannotBeOpenedIsNamed) {
    struct Case {
        TForm& Window;
        UINT Id;
        std::string Document;
    } cases[] = {
        {main, IdHelpOnThis, "Documentation\\html\\rarazuvezo.html"},
        {main, IdFaq, "Documentation\\html\\FAQ.html"},
        {main, IdLicense, "Documentation\\License Agreement.txt"},
        {backup, IdHelpOnThis, "Documentation\\html\\backuptool.html"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Document);
        const std::string text = MessageOf(c.Window, c.Id);
        EXPECT_NE(text.find("could not be opened"), std::string::npos) << text;
        EXPECT_NE(text.find(context.Env.ProgramDir + c.Document), std::string::npos) << text;
    }
}

TEST_F(HelpAndAbout, AboutShowsTheNameAndTheVersion) {
    const std::string text = MessageOf(main, IdAbout);
    EXPECT_EQ(text.rfind("Tavenquist\n", 0), 0u) << text;
    EXPECT_NE(text.find("Version " TQ_VERSION), std::string::npos) << text;
}

// The program file's own version resource carries the project's version and copyright.
TEST(VersionResource, TheProgramFileCarriesTheProjectsVersion) {
    HMODULE program = ::LoadLibraryExW(platform::Widen(TQ_PROGRAM_FILE).c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << TQ_PROGRAM_FILE;
    const TVersionTexts texts = ReadVersionTexts(program);
    ::FreeLibrary(program);
    EXPECT_EQ(texts.ProductName, "Tavenquist");
    EXPECT_EQ(texts.ProductVersion, TQ_VERSION);
    EXPECT_NE(texts.Copyright.find("Tavenquist"), std::string::npos) << texts.Copyright;
    // The test program has none of its own: the build's version stands in.
    EXPECT_TRUE(ReadVersionTexts().ProductVersion.empty());
    EXPECT_EQ(ProgramVersion(), TQ_VERSION);
}

} // namespace
} // namespace tq::gui::test
