#pragma once
// A worker thread that walks one drive and reports the program-like files it finds, for the
// file system cache. It never touches the cache itself: paths go to the main thread in
// batches through OnFilesFound, which the owner adds to its TFileSystemCache.
//
// Created suspended; the owner sets the events and resumes it. It runs at idle priority and
// frees itself when it ends (FreeOnTerminate), unless the owner clears that flag before
// Resume to wait for it. Whatever happens in the walk, the last batch is delivered and
// OnDone is signalled.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Thread.h"

namespace tq {

class TFileCacheCreator : public platform::TThread {
public:
    using TFilesFoundEvent =
        std::function<void(TFileCacheCreator& creator, const std::vector<std::string>& batch)>;
    using TCreatorEvent = std::function<void(TFileCacheCreator& creator)>;

    // A batch is delivered as soon as it holds more than this many paths.
    static constexpr size_t kBatchLimit = 100;
    // Heartbeats come when more than this many whole seconds have passed since the last.
    static constexpr uint32_t kHeartbeatSeconds = 5;

    // rootFolder: the root of one drive ("c:\").
    explicit TFileCacheCreator(std::string rootFolder);
    ~TFileCacheCreator() override;

    const std::string& RootFolder() const { return rootFolder_; }

    // Ends the walk early; what was found so far is still delivered.
    std::atomic<bool> StopRequested{false};

    // All three run on the main thread while this thread waits for them.
    TFilesFoundEvent OnFilesFound;
    TCreatorEvent OnHeartbeat;
    TCreatorEvent OnDone;

    // The file names the cache keeps (the masks, ignoring case).
    static bool IsCachedFileName(std::string_view name);
    // Whether the walk enters the subfolder name of folder (folder ends in a backslash):
    // caches, backups, temporary files and update archives are left out.
    static bool IsWalkedFolder(std::string_view folder, std::string_view name);

protected:
    void Execute() override;

private:
    bool Stopping() const { return StopRequested.load() || Terminated(); }
    void Walk();
    void Report(std::string path);
    void DeliverBatch();

    std::string rootFolder_;
    std::vector<std::string> batch_;
    uint32_t lastHeartbeat_ = 0;
};

} // namespace tq
