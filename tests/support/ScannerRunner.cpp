/*
 * Records what a section scanner reports through its four callbacks into one TScanRecord per
 * section, under one mutex, and flags any callback that arrives off the main thread. RunScanner
 * attaches a recorder to a new scanner, starts it, and pumps the main thread's dispatcher until
 * one finish arrives or the wait times out. EnglishCleanerLanguage loads the English language file
 * only once. TFixedDriveC maps C: to the temporary folder when C: is not a fixed drive.
 */
#include "ScannerRunner.h"

#include "app/CleanerLanguage.h"
#include "app/Language.h"
#include "files/FileTools.h"
#include "platform/DriveMap.h"
#include "platform/System.h"
#include "platform/Thread.h"
#include "scan/ScanReporter.h"

#include <memory>

namespace tq::test {
namespace {

bool OnMainThread() {
    return platform::MainThreadDispatcher::Instance().IsMainThread();
}

} // namespace

TScanRecord& TScanRecorder::RecordOf(const TSectionScanner& scanner) {
    // Records are keyed by the scanner's section number, so scanners of different sections never
    // share a record, and operator[] creates a record on first use.
    return records_[scanner.Options().Section];
}

TScannerCallbacks TScanRecorder::Callbacks() {
    TScannerCallbacks c;
    c.OnItemFound = [this](TSectionScanner& s, const TNewItem& item) {
        std::lock_guard lock(mutex_);
        TScanRecord& r = RecordOf(s);
        if (!OnMainThread()) r.WrongThread = true;
        r.Items.push_back(item);
        r.Events.push_back("item");
        items_.push_back(item);
    };
    c.OnCounts = [this](TSectionScanner& s, std::uint32_t values, std::uint32_t keys) {
        std::lock_guard lock(mutex_);
        TScanRecord& r = RecordOf(s);
        r.Values += values;
        r.Keys += keys;
        // Counts that come on the main thread are taken as final counts, and those from a worker
        // thread as updates during the scan. A threaded section that gives final counts a second
        // time is flagged.
        if (OnMainThread()) {
            // During a scan only a section running inside the main thread counts here.
            if (s.Options().RunInThread && r.FinalCounts > 0) r.WrongThread = true;
            ++r.FinalCounts;
            r.Events.push_back("counts");
        } else {
            ++r.CountsDuringScan;
        }
    };
    c.OnHeartbeat = [this](TSectionScanner& s) {
        std::lock_guard lock(mutex_);
        TScanRecord& r = RecordOf(s);
        if (!OnMainThread()) r.WrongThread = true;
        ++r.Heartbeats;
        r.Events.push_back("heartbeat");
    };
    c.OnFinished = [this](TSectionScanner& s) {
        {
            std::lock_guard lock(mutex_);
            TScanRecord& r = RecordOf(s);
            if (!OnMainThread()) r.WrongThread = true;
            ++r.Finished;
            r.Events.push_back("finished");
            r.UsersTwinPath = s.Reporter().UsersTwin();
            r.RemovableDrives = s.RemovableDrives();
            r.Priority = s.Priority();
            ++finished_;
        }
        // The hook runs outside the lock, since Records and FinishedCount lock mutex_ again.
        if (AfterFinished) AfterFinished(s);
    };
    return c;
}

void TScanRecorder::Attach(TSectionScanner& scanner) {
    TScannerCallbacks c = Callbacks();
    scanner.OnItemFound = c.OnItemFound;
    scanner.OnCounts = c.OnCounts;
    scanner.OnHeartbeat = c.OnHeartbeat;
    scanner.OnFinished = c.OnFinished;
}

bool TScanRecorder::WaitForFinished(int count, std::uint32_t timeoutMs) {
    auto& dispatcher = platform::MainThreadDispatcher::Instance();
    const std::uint32_t start = platform::TickCount();
    while (FinishedCount() < count) {
        // Unsigned subtraction keeps the elapsed time right when the tick counter wraps around.
        // Each WaitAndRun runs queued main-thread work, which is how the callbacks get delivered.
        if (static_cast<std::uint32_t>(platform::TickCount() - start) > timeoutMs) return false;
        dispatcher.WaitAndRun(50);
    }
    return true;
}

std::map<std::int32_t, TScanRecord> TScanRecorder::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<TNewItem> TScanRecorder::Items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

int TScanRecorder::FinishedCount() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

const TCleanerLanguage& EnglishCleanerLanguage() {
    static const TCleanerLanguage language = [] {
        TFileTools tools;
        TLanguage texts;
        ReadLanguageTexts(tools, platform::ExecutableFolder() + "Languages\\English.lng", texts);
        return MakeCleanerLanguage(texts);
    }();
    return language;
}

TScanRecord RunScanner(const TScanOptions& options, const TCleanerLanguage& language,
                       const std::function<void(TSectionScanner&)>& prepare) {
    auto recorder = std::make_unique<TScanRecorder>();
    auto* scanner = new TSectionScanner(options);
    scanner->SetLanguage(language);
    recorder->Attach(*scanner);
    if (prepare) prepare(*scanner);
    scanner->Resume();
    if (!recorder->WaitForFinished(1)) {
        // The scanner still holds the recorder's callbacks: keep the recorder alive.
        recorder.release();
        TScanRecord failed;
        failed.TimedOut = true;
        return failed;
    }
    auto records = recorder->Records();
    // Only the lowest-numbered section's record is returned, and an empty record is returned when
    // none was made.
    return records.empty() ? TScanRecord{} : records.begin()->second;
}

TFixedDriveC::TFixedDriveC() {
    // Nothing is mapped when C: is already a fixed drive, so the destructor unmaps only a drive
    // this object mapped.
    if (platform::DriveTypeOf("C:\\") == platform::DriveType::Fixed) return;
    platform::MapDrive('C', platform::ToHostPath(platform::TempFolder()),
                       platform::DriveType::Fixed);
    mapped_ = true;
}

TFixedDriveC::~TFixedDriveC() {
    if (mapped_) platform::UnmapDrive('C');
}

} // namespace tq::test
