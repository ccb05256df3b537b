#include "files/FileCacheCreator.h"

#include <array>
#include <utility>

#include "files/FileExistence.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {

namespace {

constexpr std::array<std::string_view, 16> kMasks = {
    "*.exe", "*.dll", "*.ocx", "*.vcx", "*.msc", "*.sys", "*.cmd", "*.vbs",
    "*.bat", "*.drv", "*.inf", "*.ini", "*.hlp", "*.chm", "*.cpl", "*.log",
};

// Folders never entered, by exact name (ignoring case).
constexpr std::array<std::string_view, 13> kSkippedNames = {
    "DLLCache",
    "Recycler",
    "Recycled",
    "System volume information",
    "WUTemp",
    "Temp",
    "Tmp",
    "installer",
    "$hf_mig$",
    "installshield installation information",
    "ServicepackFiles",
    "softwaredistribution",
    "RegisteredPackages",
};

// Folders never entered when their full path contains one of these (ignoring case).
constexpr std::array<std::string_view, 5> kSkippedPathParts = {
    "Tempo", "cache", "uninstall$", "backup", "archive",
};

// One folder being walked: its entries, read at once, and how far the walk has come.
struct TWalkFrame {
    std::string folder; // ends in a backslash
    std::vector<platform::DirEntry> entries;
    size_t next = 0;
};

} // namespace

TFileCacheCreator::TFileCacheCreator(std::string rootFolder)
    : TThread(true), rootFolder_(std::move(rootFolder)) {
    FreeOnTerminate = true;
    SetPriority(platform::ThreadPriority::Idle);
}

TFileCacheCreator::~TFileCacheCreator() = default;

bool TFileCacheCreator::IsCachedFileName(std::string_view name) {
    for (std::string_view mask : kMasks)
        if (platform::MatchesMask(name, mask)) return true;
    return false;
}

bool TFileCacheCreator::IsWalkedFolder(std::string_view folder, std::string_view name) {
    for (std::string_view skipped : kSkippedNames)
        if (TextEquals(name, skipped)) return false;
    std::string path = std::string(folder) + std::string(name);
    for (std::string_view part : kSkippedPathParts)
        if (TextPos(part, path) > 0) return false;
    return TextPos("$ntuninstall", name) == 0;
}

void TFileCacheCreator::Execute() {
    try {
        Walk();
    } catch (...) {
        // The walk ends quietly; what was found is still delivered below.
    }
    try {
        if (!batch_.empty()) {
            DeliverBatch();
            platform::SleepMs(500);
        }
    } catch (...) {
    }
    try {
        if (OnDone) Synchronize([this] { OnDone(*this); });
    } catch (...) {
    }
    batch_.clear();
    batch_.shrink_to_fit();
}

// Depth-first, each folder's entries in enumeration order with a subfolder walked where it
// is met. The folders being walked live on a heap stack, not the call stack: a drive can be
// nested deeper than a worker thread's stack allows.
void TFileCacheCreator::Walk() {
    std::vector<TWalkFrame> stack;

    auto enter = [&](std::string folder) {
        if (!SafeDirectoryExists(folder)) return;
        EnsureTrailing(folder, '\\');
        platform::SleepMs(0);
        TWalkFrame frame;
        frame.folder = std::move(folder);
        platform::ListDirectory(frame.folder, "*", [&](const platform::DirEntry& entry) {
            frame.entries.push_back(entry);
            return !Stopping();
        });
        stack.push_back(std::move(frame));
    };

    enter(rootFolder_);
    while (!stack.empty() && !Stopping()) {
        TWalkFrame& frame = stack.back();
        if (frame.next >= frame.entries.size()) {
            stack.pop_back();
            continue;
        }
        const platform::DirEntry entry = std::move(frame.entries[frame.next++]);
        const size_t depth = stack.size();
        try {
            if (entry.IsDirectory()) {
                // Links and junctions are not entered: they lead back into the tree (a
                // profile's compatibility junctions) or out of the drive (Wine's links to
                // the home folders), and a cycle of them would never end.
                if (entry.IsReparsePoint() || entry.name == "." || entry.name == "..") continue;
                if (IsWalkedFolder(frame.folder, entry.name)) enter(frame.folder + entry.name);
            } else if (IsCachedFileName(entry.name)) {
                // The existence test uses the name as listed (the Linux build's file names
                // have case); the cache stores paths in lower case.
                std::string path = frame.folder + entry.name;
                if (SafeFileExists(path)) Report(AsciiLowerCase(path));
            }
        } catch (...) {
            // An error ends the walk of the current folder only.
            stack.resize(depth - 1);
        }
    }
}

void TFileCacheCreator::Report(std::string path) {
    batch_.push_back(std::move(path));
    if (batch_.size() > kBatchLimit) DeliverBatch();
    if (Stopping()) return;
    uint32_t now = platform::TickCount();
    if ((now - lastHeartbeat_) / 1000 > kHeartbeatSeconds) {
        lastHeartbeat_ = now;
        if (OnHeartbeat) Synchronize([this] { OnHeartbeat(*this); });
    }
}

void TFileCacheCreator::DeliverBatch() {
    // The batch is emptied even when the receiver fails, so a failing receiver never sees
    // the same paths twice.
    std::vector<std::string> batch;
    batch.swap(batch_);
    if (OnFilesFound) Synchronize([this, &batch] { OnFilesFound(*this, batch); });
}

} // namespace tq
