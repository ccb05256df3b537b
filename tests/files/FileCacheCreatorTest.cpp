#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/FileCacheCreator.h"
#include "support/TempFolder.h"
#include "files/TextFunctions.h"
#include "platform/Thread.h"

namespace tq {
namespace {

// Runs one creator over a folder to its end and records what reached the main thread.
struct TCreatorRun {
    std::vector<std::string> paths;
    std::vector<size_t> batchSizes;
    std::vector<std::string> events; // "batch", "heartbeat", "done" in arrival order
    bool onMainThread = true;

    explicit TCreatorRun(const std::string& root, bool stopAtFirstBatch = false) {
        auto creator = std::make_unique<TFileCacheCreator>(root);
        creator->FreeOnTerminate = false; // the test waits for it and frees it
        auto& dispatcher = platform::MainThreadDispatcher::Instance();
        creator->OnFilesFound = [&, stopAtFirstBatch](TFileCacheCreator& c,
                                                      const std::vector<std::string>& batch) {
            onMainThread = onMainThread && dispatcher.IsMainThread();
            events.push_back("batch");
            batchSizes.push_back(batch.size());
            paths.insert(paths.end(), batch.begin(), batch.end());
            if (stopAtFirstBatch) c.StopRequested = true;
        };
        creator->OnHeartbeat = [&](TFileCacheCreator&) {
            onMainThread = onMainThread && dispatcher.IsMainThread();
            events.push_back("heartbeat");
        };
        creator->OnDone = [&](TFileCacheCreator&) {
            onMainThread = onMainThread && dispatcher.IsMainThread();
            events.push_back("done");
        };
        EXPECT_EQ(creator->Priority(), platform::ThreadPriority::Idle);
        creator->Resume();
        creator->WaitFor(); // runs the creator's calls on this (main) thread meanwhile
        std::sort(paths.begin(), paths.end());
    }
};

TEST(FileCacheCreatorTest, WalksMatchingFilesAndSkipsCacheAndTempFolders) {
    test::TempFolder root;
    std::vector<std::string> expected;
    auto cached = [&](const std::string& relative) {
        expected.push_back(AsciiLowerCase(root.File(relative)));
    };
    auto ignored = [&](const std::string& relative) { root.File(relative); };

    root.Folder("App");
    cached("App\\Tool.EXE");
    cached("App\\b.dll");
    cached("App\\Conf.INI");
    cached("App\\.hidden.exe"); // hidden files count too
    ignored("App\\readme.txt");
    ignored("App\\setup.exe.bak");
    root.Folder("App\\Sub");
    root.Folder("App\\Sub\\Deep");
    cached("App\\Sub\\Deep\\driver.sys");
    root.Folder("Templates"); // not "Temp", and no "Tempo" in it
    cached("Templates\\tpl.cmd");
    cached("top.bat");

    // Folders left out by name or by a part of their path; each holds a file that would
    // otherwise be cached. Temp and TEMP sit apart: on Windows they would be one folder.
    const char* skipped[] = {
        "One",      "One\\Temp", "Two",         "Two\\TEMP",          "MyCacheFiles",
        "Tempora",  "Tmp",       "Old Backups", "$NtUninstallKB123$", "System Volume Information",
        "Archived", "DLLCache"};
    for (const char* folder : skipped)
        root.Folder(folder);
    for (const char* folder : skipped)
        if (std::string(folder) != "One" && std::string(folder) != "Two")
            ignored(std::string(folder) + "\\hidden.exe");

    // A link back up the tree must not be entered (it would never end). Where the system
    // cannot make one, the walk is simply without it.
    std::error_code error;
    std::filesystem::create_directory_symlink(test::HostPathOf(root.Path()),
                                              test::HostPathOf(root / "App\\Loop"), error);

    TCreatorRun run(root.Path());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(run.paths, expected);
    EXPECT_TRUE(run.onMainThread);
    ASSERT_FALSE(run.events.empty());
    // The heartbeat clock starts at 0, so the first path found gives a heartbeat.
    EXPECT_EQ(run.events.front(), "heartbeat");
    EXPECT_EQ(run.events.back(), "done");
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "done"), 1);
}

TEST(FileCacheCreatorTest, DeliversBatchesOfMoreThanAHundred) {
    test::TempFolder root;
    root.Folder("Many");
    for (int i = 0; i < 250; ++i)
        root.File("Many\\f" + std::to_string(i) + ".dll");
    TCreatorRun run(root.Path());
    EXPECT_EQ(run.batchSizes, (std::vector<size_t>{101, 101, 48}));
    EXPECT_EQ(run.paths.size(), 250u);
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "done");
}

TEST(FileCacheCreatorTest, StopDeliversWhatWasFoundAndStillSignalsDone) {
    test::TempFolder root;
    for (int i = 0; i < 250; ++i)
        root.File("f" + std::to_string(i) + ".exe");
    TCreatorRun run(root.Path(), /*stopAtFirstBatch=*/true);
    EXPECT_EQ(run.batchSizes, (std::vector<size_t>{101}));
    EXPECT_EQ(run.events.back(), "done");
}

TEST(FileCacheCreatorTest, MissingRootOnlySignalsDone) {
    test::TempFolder root;
    TCreatorRun run(root / "NotThere\\");
    EXPECT_TRUE(run.paths.empty());
    EXPECT_EQ(run.events, (std::vector<std::string>{"done"}));
}

} // namespace
} // namespace tq
