#include <gtest/gtest.h>

#include "platform/Thread.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The test runner's own thread is the main thread that Synchronize calls run on.
    tq::platform::MainThreadDispatcher::Instance().BindToCurrentThread();
    return RUN_ALL_TESTS();
}
