// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeviceTaskQueue.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using host::DeviceTask;

// Takes tasks until TakeFirst yields nothing and records each as its integer value, so a case can
// be compared with a plain list; an empty queue gives an empty list.
std::vector<int> Drain(app::DeviceTaskQueue& queue) {
    std::vector<int> order;
    while (std::optional<DeviceTask> task = queue.TakeFirst()) {
        order.push_back(static_cast<int>(*task));
    }
    return order;
}

// pushed is the sequence handed to Push; waiting is the exact order in which TakeFirst must hand
// the tasks back.
struct CoalescingCase {
    const char* name;
    std::vector<int> pushed;
    std::vector<int> waiting;
};

// What waits after the pushes, none taken in between.
const CoalescingCase kCases[] = {
    {"SliderDragIsOneTask", {6, 6, 6, 6, 6}, {6}},
    {"EachWriteTaskOnce", {4, 5, 6, 7, 4, 5, 7}, {4, 5, 6, 7}},
    {"IndependentTaskBetweenMerges", {6, 4, 6}, {6, 4}},
    {"ColoursBetweenSettingsKeepTheirOrder", {6, 7, 6}, {6, 7, 6}},
    {"SettingsBetweenColoursKeepTheirOrder", {7, 6, 7, 7}, {7, 6, 7}},
    {"ResetBetweenIsABarrier", {4, 8, 4, 4}, {4, 8, 4}},
    {"ArrivalBetweenIsABarrier", {6, 3, 6}, {6, 3, 6}},
    {"StartAndResetTasksAreNeverMerged", {1, 2, 1, 2, 8, 8}, {1, 2, 1, 2, 8, 8}},
    {"WaitingArrivalCoversLaterOnes", {3, 3, 3}, {3}},
    {"PlugStormWithWritesBetween", {3, 6, 3, 4, 3, 6}, {3, 6, 4}},
};

class Coalescing : public testing::TestWithParam<CoalescingCase> {};

// Every push happens before any take, so each new task meets all earlier copies still waiting.
TEST_P(Coalescing, KeepsOrderAndDropsCoveredCopies) {
    app::DeviceTaskQueue queue;
    for (int task : GetParam().pushed) {
        queue.Push(static_cast<DeviceTask>(task));
    }
    EXPECT_EQ(Drain(queue), GetParam().waiting);
}

// Each case's name becomes the test's name, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Queue, Coalescing, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DeviceTaskQueueTest, TaskAlreadyTakenIsQueuedAgain) {
    // A task that has started may have read the store before the latest change.
    app::DeviceTaskQueue queue;
    EXPECT_TRUE(queue.Push(DeviceTask::SettingsBlock));
    EXPECT_EQ(queue.TakeFirst(), DeviceTask::SettingsBlock);
    // The queue is empty again after the take, so this push is accepted; the next push finds this
    // copy waiting and returns false.
    EXPECT_TRUE(queue.Push(DeviceTask::SettingsBlock));
    EXPECT_FALSE(queue.Push(DeviceTask::SettingsBlock));
    // The size counts only the waiting task, not the one already taken.
    EXPECT_EQ(queue.GetSize(), 1u);
}

TEST(DeviceTaskQueueTest, ArrivalAfterTheWaitingOneStartedIsQueued) {
    // The running arrival may have rescanned before this plug.
    app::DeviceTaskQueue queue;
    EXPECT_TRUE(queue.Push(DeviceTask::DeviceArrived));
    EXPECT_EQ(queue.TakeFirst(), DeviceTask::DeviceArrived);
    EXPECT_TRUE(queue.Push(DeviceTask::DeviceArrived));
    EXPECT_FALSE(queue.Push(DeviceTask::DeviceArrived));
}

// With coalescing off, three SettingsBlock pushes (6) stay as three waiting tasks.
TEST(DeviceTaskQueueTest, WithoutCoalescingEveryTaskWaits) {
    app::DeviceTaskQueue queue(app::DeviceTaskQueue::Coalescing::Off);
    for (int i = 0; i < 3; ++i) {
        queue.Push(DeviceTask::SettingsBlock);
    }
    EXPECT_EQ(Drain(queue), (std::vector<int>{6, 6, 6}));
}

} // namespace
