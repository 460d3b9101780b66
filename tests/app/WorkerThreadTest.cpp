// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/WorkerTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using host::DeviceTask;
using namespace workertest;

// Polls for what another thread does, for at most five seconds of real time.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class WorkerThreadTest : public WorkerFixture {};

TEST_F(WorkerThreadTest, TakesQueuedTasksAndRestsInBetween) {
    Connect();
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start()); // already running

    worker.QueueTask(DeviceTask::SettingsBlock);
    ASSERT_TRUE(Eventually([&] { return ReportsWith(keyboard, device::CmdEnd).size() == 1; }));

    // Resting, the worker no longer sleeps its interval: its clock stands still.
    ASSERT_TRUE(Eventually([&] { return worker.GetQueue().IsEmpty(); }));
    const uint64_t resting = workerClock.NowMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_LE(workerClock.NowMs() - resting, app::DeviceWorker::kIntervalMs);

    // A task queued while it rests wakes it.
    worker.QueueTask(DeviceTask::KeyColors);
    EXPECT_TRUE(Eventually([&] { return ReportsWith(keyboard, device::CmdWriteColors).size() == 7; }));

    EXPECT_TRUE(worker.Stop());
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(WorkerThreadTest, MusicPageKeepsTheWorkerStreaming) {
    Connect();
    frames.SetFrame({{{20, 0x00FFFFFF}}, true});
    worker.SetCurrentPage(host::kPageMusic);
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(Eventually([&] { return keyboard.GetFirmware().streamedFrames >= 3; }));

    worker.SetCurrentPage(host::kPageHome); // leaving the page lets it rest again
    EXPECT_TRUE(worker.Stop());
}

// The ending's wait: it returns once every task queued before it has run whole (the last report
// of the last task is in), and gives up after its bound while a task still runs.
TEST_F(WorkerThreadTest, WaitUntilIdleWaitsForTheQueuedTasksAndNoLonger) {
    Connect();
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.WaitUntilIdle(1000)); // nothing queued
    worker.QueueTask(DeviceTask::SettingsBlock);
    worker.QueueTask(DeviceTask::KeyColors);
    ASSERT_TRUE(worker.WaitUntilIdle(5000));
    EXPECT_EQ(ReportsWith(keyboard, device::CmdWriteColors).size(), 7u);
    EXPECT_EQ(ReportsWith(keyboard, device::CmdEnd).size(), 2u);

    std::mutex mutex;
    std::condition_variable releasedCondition;
    bool released = false;
    pages.onCall = [&](const std::string& call) {
        if (call == "profiles") { // the synchronisation's first refresh holds the worker in its task
            std::unique_lock lock(mutex);
            releasedCondition.wait(lock, [&] { return released; });
        }
    };
    worker.SetSynchronised(false);
    worker.QueueTask(DeviceTask::InitialSync);
    EXPECT_FALSE(worker.WaitUntilIdle(100));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    releasedCondition.notify_all();
    EXPECT_TRUE(worker.WaitUntilIdle(5000));
    EXPECT_TRUE(worker.Stop());
}

// A Stop that timed out leaves the thread to finish its cycle with the stop request set. A Start
// meanwhile must wait for that end before it clears the request; cleared first, the cut-off
// procedure would run on at full length while Start waits for it.
TEST_F(WorkerThreadTest, StartAfterAStopThatTimedOutDoesNotResumeTheProcedure) {
    Connect();
    std::mutex mutex;
    std::condition_variable releasedCondition;
    bool released = false;
    std::atomic<bool> held{false};
    pages.onCall = [&](const std::string& call) {
        if (call != "profiles") {
            return;
        }
        held = true; // the synchronisation's first refresh blocks until the test lets it go
        std::unique_lock lock(mutex);
        releasedCondition.wait(lock, [&] { return released; });
    };
    worker.QueueTask(DeviceTask::InitialSync);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(Eventually([&] { return held.load(); }));
    EXPECT_FALSE(worker.Stop()); // still held after the second it waits

    std::atomic<bool> started{false};
    std::thread starter([&] { started = worker.Start(); });
    // Give a wrong Start the time to clear the request before the old thread goes on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (worker.GetSync().IsStopRequested() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    releasedCondition.notify_all();
    starter.join();

    EXPECT_TRUE(started);
    EXPECT_TRUE(ReportsWith(keyboard, device::CmdReadKeys).empty()); // the old procedure stayed cut off
    EXPECT_TRUE(worker.Stop());
}

// A keyboard that stops answering on the real clock: each exchange takes 434 ms, and a factory
// reset with its synchronisation would take more than a dozen seconds. Stopping cuts it short.
TEST(WorkerStopTest, StopEndsALongProcedureWithinASecond) {
    TempDataFolder folder;
    base::Clock& clock = base::Clock::System();
    device::sim::SimKeyboard keyboard{clock, kVid, kPid};
    store::ProfileStore store;
    ASSERT_TRUE(store.Open(folder.Folder(), u"kb"));
    RecordingPages pages;
    CountingMusic music;
    FrameSource frames;
    device::DeviceConnection connection{keyboard, clock, {}};
    connection.SetUp(u"3F51", u"5A09");
    app::DeviceWorker worker{connection, store, clock, pages, music, frames};

    keyboard.SetSilent(true);
    worker.QueueTask(DeviceTask::FactoryReset);
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(Eventually([&] { return !ReportsWith(keyboard, device::CmdFactoryReset).empty(); }));
    EXPECT_TRUE(worker.Stop()); // true: ended within the second it may wait
    EXPECT_EQ(ReportsWith(keyboard, device::CmdReadKeys).size(), 0u);
}

} // namespace
