/*
 * Runs one file-cache build on the main thread. Start picks drive letters and hands their roots to
 * StartRoots, which resets the result, deletes the old file, clears the cache and launches one
 * creator per root. The creators' callbacks add found paths and report progress. Each creator's
 * end goes through CreatorFinished, and the last one triggers Finish, which records today's day
 * number and saves the cache. running_ counts the creators still going, and Running, WaitUntilDone
 * and the destructor all depend on it.
 */
#include "app/FileCacheBuild.h"

#include <algorithm>
#include <exception>
#include <string>

#include "app/FileCacheExpiry.h"
#include "files/DriveInfo.h"
#include "files/FileCacheCreator.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/FileSystemCache.h"
#include "files/IniFile.h"
#include "files/TextFunctions.h"
#include "platform/System.h"
#include "platform/Thread.h"

namespace tq {

namespace {

std::string RootOf(char letter) {
    return std::string(1, letter) + ":\\";
}

// Only ASCII A to Z is lowered, so the later 'a'..'z' check in Start rejects every other
// character.
char LowerLetter(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

} // namespace

TFileCacheBuilder::TFileCacheBuilder(TFileSystemCache& cache, std::string dataDir)
    : cache_(cache), dataDir_(std::move(dataDir)) {}

TFileCacheBuilder::~TFileCacheBuilder() {
    // The creators call back into this object until each has signalled its end.
    if (!Running()) return;
    // The callbacks are dropped before waiting, so the owner hears nothing more from a builder
    // being destroyed. Pumping the dispatcher still lets each creator's last call reach
    // CreatorFinished and lower running_.
    Stop();
    OnProgress = nullptr;
    OnFinished = nullptr;
    auto& dispatcher = platform::MainThreadDispatcher::Instance();
    while (Running())
        dispatcher.WaitAndRun(100);
}

bool TFileCacheBuilder::IsUnixRootDrive(char letter) {
    std::string root = RootOf(letter);
    if (platform::ToHostPath(root) == "/") return true;
    // Under Wine the host root is a drive like any other; its /proc gives it away.
    return SafeDirectoryExists(root + "proc\\self") && SafeDirectoryExists(root + "etc");
}

std::string TFileCacheBuilder::QualifyingDrives() const {
    // The setting is one string of letters with "0" as its default; a drive is left out when
    // TextPos finds its letter in that string.
    std::string excluded = ReadIniString(SettingsFileOf(dataDir_), "DontCacheDrives", "0");
    std::string letters;
    for (char letter : GetFixedDrives(true)) {
        // The cap is checked before each letter, so at most kMaxDrives letters are kept.
        if (letters.size() >= kMaxDrives) break;
        if (TextPos(std::string_view(&letter, 1), excluded) > 0) continue;
        if (IsUnixRootDrive(letter)) continue;
        letters += letter;
    }
    return letters;
}

size_t TFileCacheBuilder::Start(std::string_view drives) {
    if (Running()) return 0;
    std::string letters;
    if (drives.empty()) {
        letters = QualifyingDrives();
    } else {
        for (char c : drives) {
            char letter = LowerLetter(c);
            // Non-letters and repeats are dropped. "C:c;d" lowers to c, :, c, ;, d and keeps "cd".
            if (letter < 'a' || letter > 'z' || letters.find(letter) != std::string::npos) continue;
            if (letters.size() >= kMaxDrives || IsUnixRootDrive(letter)) continue;
            letters += letter;
        }
    }
    std::vector<std::string> roots;
    for (char letter : letters)
        roots.push_back(RootOf(letter));
    size_t started = StartRoots(roots);
    // Drives is set only after StartRoots, which resets result_. With no roots, StartRoots has
    // already run Finish and OnFinished, so that callback sees Drives empty.
    result_.Drives = letters;
    return started;
}

size_t TFileCacheBuilder::StartRoots(const std::vector<std::string>& roots) {
    if (Running()) return 0;
    result_ = TFileCacheBuildResult();

    // Critical-error dialogs stay off for the whole walk and are turned back on in Finish.
    platform::SetCriticalErrorDialogs(false);
    SafeDeleteFile(FileCacheFileOf(dataDir_));
    // The build replaces the cache as it replaces the file: paths of files deleted since the
    // last build must not survive it.
    cache_.Clear();

    for (const std::string& root : roots) {
        auto* creator = new TFileCacheCreator(root);
        creator->OnFilesFound = [this](TFileCacheCreator& c,
                                       const std::vector<std::string>& batch) {
            // Each batch goes into the cache first, so the FilesFound report that follows carries
            // the new path total.
            for (const std::string& path : batch)
                cache_.AddPath(path);
            Progress(TFileCacheEvent::FilesFound, c.RootFolder());
        };
        creator->OnHeartbeat = [this](TFileCacheCreator& c) {
            Progress(TFileCacheEvent::Heartbeat, c.RootFolder());
        };
        creator->OnDone = [this](TFileCacheCreator& c) { CreatorFinished(c); };
        creators_.push_back(creator);
    }
    // running_ starts at total_ and drops by one in CreatorFinished; progress reports DrivesDone
    // as total_ minus running_.
    total_ = creators_.size();
    running_ = total_;
    Progress(TFileCacheEvent::Started, {});
    // Their calls reach this object only when the main thread runs its queue, so the
    // bookkeeping above is complete before the first one arrives.
    std::vector<TFileCacheCreator*> toStart = creators_;
    for (TFileCacheCreator* creator : toStart)
        creator->Resume();
    // No roots means the build ends here: today is recorded and an empty cache is saved.
    if (total_ == 0) Finish();
    return total_;
}

void TFileCacheBuilder::Stop() {
    for (TFileCacheCreator* creator : creators_)
        creator->StopRequested = true;
}

const TFileCacheBuildResult& TFileCacheBuilder::WaitUntilDone() {
    auto& dispatcher = platform::MainThreadDispatcher::Instance();
    while (Running())
        dispatcher.WaitAndRun(200);
    return result_;
}

TFileCacheBuildResult TFileCacheBuilder::Run(std::string_view drives) {
    // Start's count is ignored. If a build was already running, Start does nothing, and this waits
    // for that build and returns its result.
    Start(drives);
    return WaitUntilDone();
}

void TFileCacheBuilder::Progress(TFileCacheEvent event, std::string_view drive) {
    if (!OnProgress) return;
    TFileCacheProgress progress;
    progress.Event = event;
    progress.Drive = std::string(drive);
    progress.DrivesTotal = total_;
    progress.DrivesDone = total_ - running_;
    // PathCount is read from the live cache at each report, so it grows with every FilesFound
    // batch.
    progress.PathCount = cache_.PathCount();
    OnProgress(progress);
}

void TFileCacheBuilder::CreatorFinished(TFileCacheCreator& creator) {
    // Runs on the main thread inside the creator's last call; it frees itself afterwards.
    creators_.erase(std::remove(creators_.begin(), creators_.end(), &creator), creators_.end());
    // The guard keeps running_ from going below zero.
    if (running_ > 0) --running_;
    Progress(TFileCacheEvent::DriveDone, creator.RootFolder());
    // Finish runs only when the count reaches zero, right after the last DriveDone report.
    if (running_ == 0) Finish();
}

void TFileCacheBuilder::Finish() {
    // The day is written before the save and whether or not the save succeeds; a failed save
    // leaves Saved false and its message in Error.
    result_.Created = TodayDayNumber();
    WriteIniString(SettingsFileOf(dataDir_), "FileCache", "Created",
                   std::to_string(result_.Created));
    platform::SetCriticalErrorDialogs(true);
    try {
        cache_.SaveToFile(FileCacheFileOf(dataDir_));
        result_.Saved = true;
    } catch (const std::exception& e) {
        result_.Error = e.what();
    }
    // The counts are taken from the cache after the save attempt, even when it failed.
    result_.NameCount = cache_.NameCount();
    result_.PathCount = cache_.PathCount();
    if (OnFinished) OnFinished(result_);
}

} // namespace tq
