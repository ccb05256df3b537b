// TMainForm: the file cache behind the cache prompt (built by OK, loaded at idle time a
// little after the start) and the folders Fix searches for moved files, gathered in the
// background at the first Start.

#include <atomic>
#include <mutex>

#include "app/FileCacheBuild.h"
#include "files/FileExistence.h"
#include "files/FileSystemCache.h"
#include "files/SystemFolders.h"
#include "gui/MainForm.h"

#include "files/FolderFileIndex.h"
#include "gui/wnd/Dialogs.h"
#include "gui/wnd/WindowServices.h"

namespace tq::gui {

// Filled once on an idle thread; Fix reads it only once it is complete.
struct TMainForm::TRelocationFolders {
    // Set when the window closes: the walk ends at its next folder.
    std::atomic<bool> Stop{false};
    std::mutex Lock;
    // The folders and the index of their files, complete.
    std::shared_ptr<const TFolderFileIndex> Index;
};

// The cache Fix searches, loaded in the background 4 seconds after the start. The task
// holds the cache itself, so a window closed meanwhile cannot pull it away.
void TMainForm::LoadFileCacheAtIdle() {
    std::shared_ptr<TFileSystemCache> cache = fileCache_;
    const std::string file = ctx_.Env.FileCacheFile;
    cacheLoad_ = TIdleExecutor::Start(
        [cache, file] {
            if (SafeFileExists(file)) cache->LoadFromFile(file);
        },
        false, 4000);
}

void TMainForm::OkBtnClick() {
    if (state_ != TState::CachePrompt) return;
    SafeFocus(list_);
    // The build replaces the cache; a load that has not begun has nothing left to load.
    cacheLoad_.Cancel();
    SetState(TState::Caching);
    const TWindow progress = ui_.ProgressBar2;
    progress.Send(PBM_SETRANGE32, 0, 0);
    progress.Send(PBM_SETPOS, 0);
    cacheBuilder_ = std::make_unique<TFileCacheBuilder>(*fileCache_, ctx_.Env.DataDir);
    cacheBuilder_->OnProgress = [this](const TFileCacheProgress& p) {
        const TWindow bar = ui_.ProgressBar2;
        if (p.Event == TFileCacheEvent::Started)
            bar.Send(PBM_SETRANGE32, 0, static_cast<LPARAM>(p.DrivesTotal));
        if (p.Event == TFileCacheEvent::DriveDone)
            bar.Send(PBM_SETPOS, static_cast<WPARAM>(p.DrivesDone));
    };
    cacheBuilder_->OnFinished = [this](const TFileCacheBuildResult& result) {
        CacheBuildFinished(result);
    };
    // With no drive to walk, the build has ended before Start returns.
    cacheBuilder_->Start();
}

void TMainForm::CacheBuildFinished(const TFileCacheBuildResult& result) {
    ui_.ProgressBar2.Send(PBM_SETPOS, static_cast<WPARAM>(result.Drives.size()));
    SetState(TState::ModeChoice);
    if (!result.Saved)
        ShowMessageBox(Handle(), "The file cache could not be saved: " + result.Error, Text(),
                       MB_OK | MB_ICONWARNING);
}

void TMainForm::SkipBtnClick() {
    if (state_ != TState::CachePrompt) return;
    SafeFocus(list_);
    SetState(TState::ModeChoice);
}

void TMainForm::FillRelocationFolders() {
    relocation_ = std::make_shared<TRelocationFolders>();
    if (RelocationFoldersOverride) return;
    std::shared_ptr<TRelocationFolders> folders = relocation_;
    // On a thread of its own, never the window's: under Wine, Desktop and Documents link
    // into the whole home folder, and reading them takes many seconds.
    relocationTask_ = TIdleExecutor::Start(
        [folders] {
            auto index = std::make_shared<TFolderFileIndex>(ListUserFolderTree(&folders->Stop));
            if (folders->Stop) return; // cut short: Fix reads the folders itself
            index->Prepare();
            std::lock_guard lock(folders->Lock);
            folders->Index = std::move(index);
        },
        false, 100);
}

void TMainForm::StopRelocationFolders() {
    if (relocation_) relocation_->Stop = true;
}

// The folders' index when it is complete; else Fix reads the folders itself, on its own
// thread and only for a row that needs them.
void TMainForm::SetRelocationForFix(TFixOptions& options) const {
    if (RelocationFoldersOverride) {
        options.RelocationFolders = RelocationFoldersOverride;
        return;
    }
    if (!relocation_) return;
    std::lock_guard lock(relocation_->Lock);
    options.FolderIndex = relocation_->Index;
}

} // namespace tq::gui
