#pragma once
// Building the file system cache: one TFileCacheCreator per qualifying fixed drive, every
// delivered path added to the cache on the main thread, and when the last creator is done
// the day recorded in the settings (FileCache/Created) and the cache saved as FileCache.dat.
//
// The window starts a build and lets its message loop run the creators' calls; the console
// calls Run, which pumps the main-thread dispatcher itself until the build is over:
//
//   TFileSystemCache cache;
//   TFileCacheBuilder builder(cache, dataDir);
//   builder.OnProgress = [](const TFileCacheProgress& p) { ... };
//   TFileCacheBuildResult result = builder.Run(drives);   // drives empty: the qualifying ones
//
// Every member is used on the main thread (the thread the dispatcher is bound to).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class TFileSystemCache;
class TFileCacheCreator;

enum class TFileCacheEvent { Started, FilesFound, Heartbeat, DriveDone };

struct TFileCacheProgress {
    TFileCacheEvent Event = TFileCacheEvent::Started;
    std::string Drive; // root of the drive concerned ("c:\"); empty for Started
    size_t DrivesTotal = 0;
    size_t DrivesDone = 0;
    size_t PathCount = 0; // paths in the cache so far
};

struct TFileCacheBuildResult {
    std::string Drives; // letters that were walked
    size_t NameCount = 0;
    size_t PathCount = 0;
    int64_t Created = 0; // the day recorded in the settings
    bool Saved = false;  // FileCache.dat written
    std::string Error;   // why it was not
};

class TFileCacheBuilder {
public:
    static constexpr size_t kMaxDrives = 50;

    TFileCacheBuilder(TFileSystemCache& cache, std::string dataDir);
    // A build still running is stopped and waited for.
    ~TFileCacheBuilder();
    TFileCacheBuilder(const TFileCacheBuilder&) = delete;
    TFileCacheBuilder& operator=(const TFileCacheBuilder&) = delete;

    std::function<void(const TFileCacheProgress&)> OnProgress;
    std::function<void(const TFileCacheBuildResult&)> OnFinished;

    // Lower-case letters of the drives a build walks by default: the large fixed drives
    // (GetFixedDrives), without those listed under DontCacheDrives in the settings and
    // without a drive that is a whole Unix file system (below), at most kMaxDrives.
    std::string QualifyingDrives() const;

    // Starts a build over the given letters (empty: QualifyingDrives; letters given are
    // taken as they are, except that a whole Unix file system is never walked). The cache
    // is cleared and FileCache.dat deleted first. Returns the number of creators started;
    // with none the build ends at once (OnFinished has run, an empty cache is saved, so a
    // machine without a drive to cache is not asked again at every start). While a build
    // runs, a second Start does nothing and returns 0.
    size_t Start(std::string_view drives = {});
    // The same over any folders (each walked like a drive root); Result().Drives stays
    // empty.
    size_t StartRoots(const std::vector<std::string>& roots);
    bool Running() const { return running_ > 0; }
    // Asks every running creator to stop; what they found is still saved.
    void Stop();
    // Runs the main thread's queued calls until the build is over.
    const TFileCacheBuildResult& WaitUntilDone();
    // Start, then WaitUntilDone.
    TFileCacheBuildResult Run(std::string_view drives = {});
    const TFileCacheBuildResult& Result() const { return result_; }

    // A drive whose root is the root of a Unix file system: the Linux build's default Z:,
    // or Wine's Z:. Walking it would walk the host system, /proc and /sys included.
    static bool IsUnixRootDrive(char letter);

private:
    void Progress(TFileCacheEvent event, std::string_view drive);
    void CreatorFinished(TFileCacheCreator& creator);
    void Finish();

    TFileSystemCache& cache_;
    std::string dataDir_;
    std::vector<TFileCacheCreator*> creators_; // running ones; they free themselves
    size_t total_ = 0;
    size_t running_ = 0;
    TFileCacheBuildResult result_;
};

} // namespace tq
