// Scanner threads end to end: callbacks on the right threads, the end reported exactly
// once, the slots of a Normal and a Deep scan, progress throttling and the stop request.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MemoryRegistry.h"
#include "support/ScannerRunner.h"
#include "platform/DriveMap.h"
#include "platform/System.h"
#include "scan/RarAzuvezo.h"
#include "scan/ScannerSlots.h"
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
    // Every value report under HKEY_CLASSES_ROOT is followed by its machine twin.
    ASSERT_GE(run.Items.size(), 2u);
    EXPECT_EQ(run.Items[1].Key,
              "HKEY_LOCAL_MACHINE\\Software\\classes\\TqStale.Document\\shell\\open\\command");
    std::vector<std::string> tail(run.Events.end() - 2, run.Events.end());
    EXPECT_EQ(tail, kEndEvents);
    EXPECT_EQ(run.Finished, 1);
    EXPECT_EQ(run.FinalCounts, 1);
    EXPECT_GE(run.Keys, 4u); // the walked keys were counted
}

TEST_F(CustomRootScan, AStopRequestedBeforeTheStartDeliversNothingButStillEnds) {
    const TScanRecord run =
        RunScanner(Options(), EnglishCleanerLanguage(), [](TRarAzuvezo& s) { s.RequestStop(); });
    ASSERT_FALSE(run.TimedOut);
    EXPECT_TRUE(run.Items.empty());
    EXPECT_EQ(run.Heartbeats, 0);
    EXPECT_EQ(run.Events, kEndEvents);
}

TEST(ScannerSlots, NormalAndDeepModeFillTheirSlotsAndEachEndsOnce) {
    TScopedMemoryRegistry registry(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vendor]\r\n\"Name\"=\"value\"\r\n");
    for (bool deep : {false, true}) {
        const int expected = deep ? 16 : 14;
        TScannerSlots slots;
        slots.fill(reinterpret_cast<TRarAzuvezo*>(&slots)); // stale entries must be cleared
        TScanRecorder recorder;
        recorder.AfterFinished = [&slots](TRarAzuvezo& s) { ClearSlot(slots, s); };
        TScanOptions options;
        const int count =
            CreateScanners(deep, options, EnglishCleanerLanguage(), recorder.Callbacks(), slots);
        ASSERT_EQ(count, expected);
        EXPECT_EQ(ScannerCountForMode(deep), expected);
        for (int i = 0; i < static_cast<int>(kScannerSlotCount); ++i) {
            if (i < expected) {
                ASSERT_NE(slots[i], nullptr) << i;
                EXPECT_EQ(slots[i]->Options.Section, i + 1);
                EXPECT_TRUE(slots[i]->MirrorToUsers);
                EXPECT_EQ(slots[i]->Language.KeyEntryText, EnglishCleanerLanguage().KeyEntryText);
            } else {
                EXPECT_EQ(slots[i], nullptr) << i;
            }
        }
        ResumeScanners(slots);
        ASSERT_TRUE(recorder.WaitForFinished(expected));
        const auto records = recorder.Records();
        ASSERT_EQ(records.size(), static_cast<size_t>(expected));
        for (const auto& [section, record] : records) {
            EXPECT_GE(section, 1);
            EXPECT_LE(section, expected);
            EXPECT_EQ(record.Finished, 1) << section;
            EXPECT_EQ(record.FinalCounts, 1) << section;
            EXPECT_FALSE(record.WrongThread) << section;
            EXPECT_EQ(record.Events.back(), "finished") << section;
        }
        // Section 4 found the current user's hive under HKEY_USERS; the others did not look.
        EXPECT_EQ(records.at(4).UsersTwinPath,
                  "HKEY_USERS\\" + std::string(MemoryRegistryStore::kDefaultUserSid));
        EXPECT_EQ(records.at(1).UsersTwinPath, "");
        for (TRarAzuvezo* slot : slots)
            EXPECT_EQ(slot, nullptr);
    }
}

TEST(ScannerSlots, StopReachesOnlyScannersStillNamed) {
    TScannerSlots slots;
    TScanRecorder recorder;
    CreateScanners(false, TScanOptions{}, EnglishCleanerLanguage(), recorder.Callbacks(), slots);
    TRarAzuvezo* first = slots[0];
    ClearSlot(slots, *first);
    RequestStopAll(slots);
    EXPECT_FALSE(first->StopRequested());
    for (TRarAzuvezo* scanner : slots) {
        if (scanner) {
            EXPECT_TRUE(scanner->StopRequested());
        }
    }
    // Never resumed: their owner deletes them.
    delete first;
    for (TRarAzuvezo* scanner : slots)
        delete scanner;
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
        EXPECT_EQ(TRarAzuvezo::CountsDue(c.Now, c.Last), c.Counts) << c.Last << " " << c.Now;
        EXPECT_EQ(TRarAzuvezo::HeartbeatDue(c.Now, c.Last), c.Heartbeat) << c.Last << " " << c.Now;
    }
}

TEST(StepProgress, ReportsDueCountsWithAHeartbeatAndOnlyCountsWithoutReceiver) {
    TRarAzuvezo scanner{TScanOptions{}}; // never resumed: runs here on the main thread
    int heartbeats = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;
    scanner.OnHeartbeat = [&](TRarAzuvezo&) { ++heartbeats; };

    const std::uint32_t longAgo = platform::TickCount() - 5000;
    scanner.LastProgressTick = longAgo;
    scanner.LastPulseTick = longAgo;
    scanner.ValuesCounted = 7;
    scanner.StepProgress();
    scanner.StepProgress();
    EXPECT_EQ(scanner.KeysCounted, 2u);
    EXPECT_EQ(heartbeats, 0);

    scanner.OnCounts = [&](TRarAzuvezo&, std::uint32_t v, std::uint32_t k) {
        counts.emplace_back(v, k);
    };
    scanner.StepProgress();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], std::make_pair(7u, 3u));
    EXPECT_EQ(scanner.KeysCounted, 0u);
    EXPECT_EQ(scanner.ValuesCounted, 0u);
    EXPECT_EQ(heartbeats, 1);

    // After a stop request counts go on, heartbeats do not.
    scanner.RequestStop();
    scanner.LastProgressTick = longAgo;
    scanner.LastPulseTick = longAgo;
    scanner.StepProgress();
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(heartbeats, 1);
}

// ---- small services ---------------------------------------------------------------------

TEST(ListNonFixedDrives, NamesEveryLetterThatIsNotAFixedDisk) {
    const std::string letters = TRarAzuvezo::ListNonFixedDrives();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        const bool fixed = platform::DriveTypeOf(root) == platform::DriveType::Fixed;
        EXPECT_EQ(letters.find(letter) == std::string::npos, fixed) << letter;
    }
    EXPECT_EQ(TRarAzuvezo::DriveTypeOfText(""), platform::DriveType::Unknown);
}

} // namespace
} // namespace tq
