// Scanner threads end to end: callbacks on the right threads, the end reported exactly
// once for every section, progress throttling and the stop request.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MemoryRegistry.h"
#include "support/ScannerRunner.h"
#include "platform/DriveMap.h"
#include "platform/System.h"
#include "scan/ScanReporter.h"
#include "scan/SectionScanner.h"
#include "scan/SectionContext.h"
#include "scan/SectionTable.h"

namespace tq {
namespace {

using test::EnglishCleanerLanguage;
using test::RunScanner;
using test::TScanRecord;
using test::TScanRecorder;
using test::TScopedMemoryRegistry;

const std::vector<std::string> kEndEvents = {"counts", "finished"};

TEST(ScannerThread, ASectionWithoutFindingsStillReportsCountsThenItsEnd) {
    TScopedMemoryRegistry registry;
    for (bool inThread : {true, false}) {
        for (int section : {99, 0, -2, 6}) {
            TScanOptions options;
            options.Section = section;
            options.RunInThread = inThread;
            const TScanRecord run = RunScanner(options);
            EXPECT_FALSE(run.TimedOut);
            EXPECT_FALSE(run.WrongThread) << section;
            EXPECT_EQ(run.Finished, 1) << section;
            EXPECT_EQ(run.FinalCounts, 1) << section;
            EXPECT_EQ(run.Events, kEndEvents) << section;
            EXPECT_TRUE(run.Items.empty());
        }
    }
}

TEST(ScannerThread, RunsAtIdlePriorityWhenAsked) {
    for (bool idle : {true, false}) {
        TScanOptions options;
        options.Section = 99;
        options.IdlePriority = idle;
        const TScanRecord run = RunScanner(options);
        EXPECT_EQ(run.Priority,
                  idle ? platform::ThreadPriority::Idle : platform::ThreadPriority::Normal);
    }
}

TEST(ScannerThread, SectionTableCoversTheScanSections) {
    for (int section : {1, 2, 3, 4, 5, -1})
        EXPECT_NE(FindSectionBody(section), nullptr) << section;
    for (int section : {0, 17, 21, -2})
        EXPECT_EQ(FindSectionBody(section), nullptr) << section;
}

// A key under HKEY_CLASSES_ROOT whose default value names a missing program, walked as
// the custom root; the rows come from the scanner's own thread.
class CustomRootScan : public ::testing::Test {
protected:
    void SetUp() override {
        registry_.Load(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Classes\\TqStale.Document\\shell\\open\\command]\r\n"
            "@=\"C:\\\\TqNoSuchFolder7\\\\stale.exe \\\"%1\\\"\"\r\n");
    }
    TScanOptions Options() const {
        TScanOptions options;
        options.Section = -1;
        options.CustomRoot = "HKEY_CLASSES_ROOT\\TqStale.Document";
        return options;
    }

    test::TFixedDriveC drive_;
    TScopedMemoryRegistry registry_;
};

TEST_F(CustomRootScan, DeliversRowsOnTheMainThreadThenCountsThenTheEnd) {
    const TScanRecord run = RunScanner(Options());
    ASSERT_FALSE(run.TimedOut);
    EXPECT_FALSE(run.WrongThread);
    ASSERT_FALSE(run.Items.empty());
    EXPECT_EQ(run.Items[0].Key, "HKEY_CLASSES_ROOT\\TqStale.Document\\shell\\open\\command");
    EXPECT_EQ(run.Items[0].Entry, "@");
    // The machine's class is shown under HKEY_CLASSES_ROOT alone: one row.
    EXPECT_EQ(run.Items.size(), 1u);
    std::vector<std::string> tail(run.Events.end() - 2, run.Events.end());
    EXPECT_EQ(tail, kEndEvents);
    EXPECT_EQ(run.Finished, 1);
    EXPECT_EQ(run.FinalCounts, 1);
    EXPECT_GE(run.Keys, 4u); // the walked keys were counted
}

TEST_F(CustomRootScan, AStopRequestedBeforeTheStartDeliversNothingButStillEnds) {
    const TScanRecord run = RunScanner(Options(), EnglishCleanerLanguage(),
                                       [](TSectionScanner& s) { s.RequestStop(); });
    ASSERT_FALSE(run.TimedOut);
    EXPECT_TRUE(run.Items.empty());
    EXPECT_EQ(run.Heartbeats, 0);
    EXPECT_EQ(run.Events, kEndEvents);
}

TEST(ScannerThread, EveryScanSectionEndsOnceOnTheRightThreads) {
    TScopedMemoryRegistry registry(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vendor]\r\n\"Name\"=\"value\"\r\n");
    TScanRecorder recorder;
    for (int section = 1; section <= kDeepModeSections; ++section) {
        TScanOptions options;
        options.Section = section;
        auto* scanner = new TSectionScanner(options);
        scanner->SetLanguage(EnglishCleanerLanguage());
        recorder.Attach(*scanner);
        scanner->Resume();
    }
    ASSERT_TRUE(recorder.WaitForFinished(kDeepModeSections));
    const auto records = recorder.Records();
    ASSERT_EQ(records.size(), static_cast<size_t>(kDeepModeSections));
    for (const auto& [section, record] : records) {
        EXPECT_EQ(record.Finished, 1) << section;
        EXPECT_EQ(record.FinalCounts, 1) << section;
        EXPECT_FALSE(record.WrongThread) << section;
        EXPECT_EQ(record.Events.back(), "finished") << section;
    }
    // Section 4 found the current user's hive under HKEY_USERS; the others did not look.
    EXPECT_EQ(records.at(4).UsersTwinPath,
              "HKEY_USERS\\" + std::string(MemoryRegistryStore::kDefaultUserSid));
    EXPECT_EQ(records.at(1).UsersTwinPath, "");
}

// A registry where sections 1, 3, 4, 6 and 12 each find a row in every one of a few
// thousand keys. Asked to stop at its first row, each section must end at its next key: a
// handful of keys counted, however many are left.
std::string ManyStaleKeys(int count) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string uninstall =
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const std::string appPaths =
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string gone = "\"C:\\\\TqGoneStop\\\\f" + n + ".exe\"\r\n";
        text += "[HKEY_LOCAL_MACHINE\\Software\\TqStop\\K" + n + "]\r\n\"File\"=" + gone;
        text += "[HKEY_LOCAL_MACHINE\\Software\\Classes\\TqStop" + n +
                "\\shell\\open\\command]\r\n@=" + gone;
        text += "[HKEY_CURRENT_USER\\Software\\TqStop\\K" + n + "]\r\n\"File\"=" + gone;
        text += "[" + uninstall + "TqStop" + n + "]\r\n\"DisplayName\"=\"Tq " + n +
                "\"\r\n\"UninstallString\"=" + gone;
        text += "[" + appPaths + "tqstop" + n + ".exe]\r\n@=" + gone;
    }
    return text;
}

TEST(ScannerThread, AStopEndsEverySectionAtItsNextKey) {
    test::TFixedDriveC drive;
    constexpr int kKeys = 2000;
    TScopedMemoryRegistry registry(ManyStaleKeys(kKeys));
    for (int section : {1, 3, 4, 6, 12}) {
        TScanOptions options;
        options.Section = section;
        // The stop comes on the scanner's own thread, right after its first row: rows
        // go to the main thread in batches, so a stop asked there would come later.
        const TScanRecord run =
            RunScanner(options, EnglishCleanerLanguage(), [](TSectionScanner& s) {
                auto deliver = s.Reporter().Deliver;
                s.Reporter().Deliver = [deliver, &s](const TNewItem& item) {
                    deliver(item);
                    s.RequestStop();
                };
            });
        ASSERT_FALSE(run.TimedOut) << section;
        // A stopped scan's rows not yet handed over are dropped.
        EXPECT_TRUE(run.Items.empty()) << section;
        EXPECT_LT(run.Keys, 100u) << section;
        EXPECT_EQ(run.Finished, 1) << section;
    }
}

// ---- progress throttling ----------------------------------------------------------------

TEST(StepProgress, ThrottlesOverTheWrappingTick) {
    struct TCase {
        std::uint32_t Last, Now;
        bool Counts, Heartbeat;
    } cases[] = {
        {1000, 1100, false, false},
        {1000, 1101, true, false},
        {1000, 1999, true, false},
        {1000, 2000, true, true},
        {0xFFFFFFF0u, 0x00000054u, false, false}, // 100 ms across the wrap
        {0xFFFFFFF0u, 0x00000055u, true, false},
        {0xFFFFFF00u, 0x000002E8u, true, true}, // 1000 ms across the wrap
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TSectionScanner::CountsDue(c.Now, c.Last), c.Counts) << c.Last << " " << c.Now;
        EXPECT_EQ(TSectionScanner::HeartbeatDue(c.Now, c.Last), c.Heartbeat)
            << c.Last << " " << c.Now;
    }
}

TEST(StepProgress, ReportsDueCountsWithAHeartbeatAndOnlyCountsWithoutReceiver) {
    TSectionScanner scanner{TScanOptions{}}; // never resumed: runs here on the main thread
    int heartbeats = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;
    scanner.OnHeartbeat = [&](TSectionScanner&) { ++heartbeats; };

    const std::uint32_t longAgo = platform::TickCount() - 5000;
    scanner.LastProgressTick = longAgo;
    scanner.LastPulseTick = longAgo;
    TSectionContext& context = scanner.Context();
    context.ValuesCounted = 7;
    context.StepProgress();
    context.StepProgress();
    EXPECT_EQ(context.KeysCounted, 2u);
    EXPECT_EQ(heartbeats, 0);

    scanner.OnCounts = [&](TSectionScanner&, std::uint32_t v, std::uint32_t k) {
        counts.emplace_back(v, k);
    };
    context.StepProgress();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], std::make_pair(7u, 3u));
    EXPECT_EQ(context.KeysCounted, 0u);
    EXPECT_EQ(context.ValuesCounted, 0u);
    EXPECT_EQ(heartbeats, 1);

    // After a stop request counts go on, heartbeats do not.
    scanner.RequestStop();
    scanner.LastProgressTick = longAgo;
    scanner.LastPulseTick = longAgo;
    context.StepProgress();
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(heartbeats, 1);
}

// ---- small services ---------------------------------------------------------------------

TEST(ListNonFixedDrives, NamesEveryLetterThatIsNotAFixedDisk) {
    const std::string letters = TSectionScanner::ListNonFixedDrives();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        const bool fixed = platform::DriveTypeOf(root) == platform::DriveType::Fixed;
        EXPECT_EQ(letters.find(letter) == std::string::npos, fixed) << letter;
    }
    EXPECT_EQ(TSectionScanner::DriveTypeOfText(""), platform::DriveType::Unknown);
}

} // namespace
} // namespace tq
