// The program's folders: where they are and that start-up creates them.

#include <gtest/gtest.h>

#include "app/Environment.h"
#include "app/FileCacheExpiry.h"
#include "backup/BackupCatalog.h"
#include "backup/BackupTool.h"
#include "files/IniFile.h"
#include "registry/MemoryRegistryStore.h"
#include "files/FileExistence.h"
#include "support/TempFolder.h"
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

#ifndef _WIN32
// With the program deep in folders, the settings file's path passes 255 characters: that
// limit is for values, not paths. Settings.dat is written and read, the file cache keeps its
// date, and the backups keep their descriptions. (Native build only: Windows' own path
// limits stop such a folder from holding its Languages folder in the first place.)
TEST(Environment, ALongProgramFolderKeepsItsSettingsAndCache) {
    test::TempFolder temp;
    std::string program = temp.Path();
    while (program.size() < 300) {
        program += std::string(40, 'p');
        ASSERT_TRUE(platform::MakeDirectory(program)) << program;
        program += "\\";
    }
    TEnvironment env;
    std::string error;
    ASSERT_TRUE(InitEnvironment(env, error, program)) << error;
    ASSERT_GT(env.SettingsFile.size(), 255u);

    ASSERT_TRUE(WriteIniString(env.SettingsFile, "Language", "File", "English.lng"));
    EXPECT_EQ(ReadIniString(env.SettingsFile, "Language", "File"), "English.lng");

    // A cache built today is kept at the next start.
    ASSERT_TRUE(platform::WriteWholeFile(env.FileCacheFile, "cache"));
    const int64_t today = TodayDayNumber();
    ASSERT_TRUE(WriteIniString(env.SettingsFile, "FileCache", "Created", std::to_string(today)));
    EXPECT_EQ(ReadFileCacheCreated(env.DataDir), today);
    EXPECT_FALSE(ExpireFileCache(env.DataDir, today));
    EXPECT_TRUE(SafeFileExists(env.FileCacheFile));

    auto store = std::make_shared<MemoryRegistryStore>();
    {
        TBackupTool tool(store);
        ASSERT_TRUE(tool.BeginBackup(env.BackupsDir, "deep program", "Tavenquist", "1.0", 1));
    }
    const std::vector<TBackupInfo> backups = TBackupCatalog(env.BackupsDir).List();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].Description, "deep program");
    EXPECT_FALSE(backups[0].DateText.empty());
}
#endif

} // namespace
} // namespace tq
