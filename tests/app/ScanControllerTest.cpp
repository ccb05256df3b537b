// The scan controller both front ends run: distinct rows, the end of a scan, and scans
// that follow each other without rows crossing from one into the next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScanController.h"
#include "platform/DriveMap.h"
#include "platform/System.h"
#include "platform/Thread.h"
#include "support/MemoryRegistry.h"
#include "support/ScannerRunner.h"

namespace tq {
namespace {

using test::EnglishCleanerLanguage;
using test::TScopedMemoryRegistry;

constexpr const char* kFirstRoot = "HKEY_CLASSES_ROOT\\TqFirst.Document";
constexpr const char* kSecondRoot = "HKEY_CLASSES_ROOT\\TqSecond.Document";

// Two class keys whose open commands name missing programs.
class ScanControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry_.Load("Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Classes\\TqFirst.Document\\shell\\open\\"
                       "command]\r\n@=\"C:\\\\TqNoSuchFolder7\\\\first.exe\"\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Classes\\TqSecond.Document\\shell\\open\\"
                       "command]\r\n@=\"C:\\\\TqNoSuchFolder7\\\\second.exe\"\r\n");
    }
    static TScanRequest Request(std::vector<std::string> roots) {
        TScanRequest request;
        request.Roots = std::move(roots);
        request.Language = EnglishCleanerLanguage();
        return request;
    }

    test::TFixedDriveC drive_;
    TScopedMemoryRegistry registry_;
};

TEST_F(ScanControllerTest, RowsFoundByTwoScannersComeOnceAndTheEndComesOnce) {
    TScanController controller;
    std::vector<TNewItem> once, twice;
    int finished = 0;
    controller.OnFinished = [&](const TScanTotals&) { ++finished; };
    controller.OnRow = [&](const TNewItem& item) { once.push_back(item); };
    const TScanTotals single = controller.Run(Request({kFirstRoot}));
    ASSERT_FALSE(once.empty());
    EXPECT_EQ(single.Rows, once.size());
    EXPECT_GE(single.Keys, 4u);

    controller.OnRow = [&](const TNewItem& item) { twice.push_back(item); };
    const TScanTotals doubled = controller.Run(Request({kFirstRoot, kFirstRoot}));
    ASSERT_EQ(twice.size(), once.size());
    for (size_t i = 0; i < once.size(); ++i)
        EXPECT_EQ(twice[i].Key, once[i].Key);
    EXPECT_EQ(doubled.Rows, once.size());
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(controller.Scanning());
}

// Rows a scanner of the first scan has already handed over, waiting for the main thread,
// must not land in the second scan's list.
TEST_F(ScanControllerTest, ALaterScanGetsNoRowOfAnEarlierOne) {
    TScanController controller;
    std::vector<std::string> keys;
    std::vector<TScanTotals> ends;
    controller.OnRow = [&](const TNewItem& item) { keys.push_back(item.Key); };
    controller.OnFinished = [&](const TScanTotals& totals) { ends.push_back(totals); };
    ASSERT_EQ(controller.Start(Request(std::vector<std::string>(8, kFirstRoot))), 8u);
    // Give the first scan's scanners time to queue their rows without running the queue.
    platform::SleepMs(200);
    ASSERT_EQ(controller.Start(Request({kSecondRoot})), 1u);
    ASSERT_EQ(ends.size(), 1u); // the first scan ended as the second started
    auto& dispatcher = platform::MainThreadDispatcher::Instance();
    for (uint32_t start = platform::TickCount();
         controller.Scanning() && platform::TickCount() - start < 20000;)
        dispatcher.WaitAndRun(100);
    ASSERT_FALSE(controller.Scanning());
    controller.StopAndWait();
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_FALSE(keys.empty());
    // Rows under the class key, and their machine twins, of the second key only.
    for (const std::string& key : keys) {
        EXPECT_NE(key.find("TqSecond.Document"), std::string::npos) << key;
        EXPECT_EQ(key.find("TqFirst.Document"), std::string::npos) << key;
    }
    EXPECT_EQ(ends.back().Rows, keys.size());
}

TEST_F(ScanControllerTest, EndStopsTheScannersAndDropsWhatTheyStillDeliver) {
    TScanController controller;
    int rows = 0, finished = 0;
    controller.OnRow = [&](const TNewItem&) { ++rows; };
    controller.OnFinished = [&](const TScanTotals&) { ++finished; };
    controller.Start(Request(std::vector<std::string>(4, kFirstRoot)));
    platform::SleepMs(100);
    controller.End();
    EXPECT_FALSE(controller.Scanning());
    EXPECT_EQ(finished, 1);
    // Their last reports run while we wait for the threads to end.
    controller.StopAndWait();
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(finished, 1);
}

} // namespace
} // namespace tq
