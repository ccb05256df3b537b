// The program's folders: where they are and that start-up creates them.

#include <gtest/gtest.h>

#include "app/Environment.h"
#include "files/FileExistence.h"
#include "files/FileTestFolder.h"
#include "platform/System.h"

namespace tq {
namespace {

TEST(Environment, FirstStartCreatesTheThreeFolders) {
    test::TempFolder temp;
    // Given without its trailing backslash: the paths get one anyway.
    const std::string program = temp.Path().substr(0, temp.Path().size() - 1);
    TEnvironment env;
    std::string error;
    ASSERT_TRUE(InitEnvironment(env, error, program)) << error;
    EXPECT_EQ(env.ProgramDir, temp.Path());
    EXPECT_EQ(env.BackupsDir, temp / "Backups\\");
    EXPECT_EQ(env.LanguagesDir, temp / "Languages\\");
    EXPECT_EQ(env.DataDir, temp / "Data\\");
    EXPECT_EQ(env.FileCacheFile, temp / "Data\\FileCache.dat");
    EXPECT_EQ(env.SettingsFile, temp / "Data\\Settings.dat");
    for (const std::string* folder : {&env.BackupsDir, &env.LanguagesDir, &env.DataDir})
        EXPECT_TRUE(SafeDirectoryExists(*folder)) << *folder;
    // Nothing else: Settings.dat waits for its first write.
    EXPECT_FALSE(SafeFileExists(env.SettingsFile));

    // A second start finds them and keeps what they hold.
    ASSERT_TRUE(platform::WriteWholeFile(env.DataDir + "Settings.dat", "[Language]\r\n"));
    TEnvironment again;
    ASSERT_TRUE(InitEnvironment(again, error, temp.Path())) << error;
    EXPECT_EQ(again.DataDir, env.DataDir);
    EXPECT_TRUE(SafeFileExists(env.SettingsFile));
}

TEST(Environment, DefaultsToTheExecutablesFolder) {
    TEnvironment env;
    std::string error;
    ASSERT_TRUE(InitEnvironment(env, error)) << error;
    EXPECT_EQ(env.ProgramDir, platform::ExecutableFolder());
    EXPECT_EQ(env.BackupsDir, platform::ExecutableFolder() + "Backups\\");
}

TEST(Environment, AFolderThatCannotBeCreatedStopsTheStart) {
    test::TempFolder temp;
    // A file where the Backups folder should be.
    temp.File("Backups", "not a folder");
    TEnvironment env;
    std::string error;
    EXPECT_FALSE(InitEnvironment(env, error, temp.Path()));
    EXPECT_NE(error.find("Backups"), std::string::npos) << error;
}

} // namespace
} // namespace tq
