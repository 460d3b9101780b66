// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/MainWindowTestSupport.h"
#include "toolkit/platform/headless/HeadlessBackend.h"

#include <random>

namespace {

using namespace mainwindowtest;
using host::DeviceTask;
using Clock = std::chrono::steady_clock;

// The ending against a worker on its own thread and the real clock: what is measured here is how
// long the real threads take to end.
class MainWindowEnding : public MainWindowFixture {
protected:
    MainWindowEnding() : MainWindowFixture(app::DeviceMainDlg::WorkerMode::Thread, &base::Clock::System()) {}

    // Pumps like the modal loop until the window is gone and the object destroyed; the time taken.
    std::chrono::milliseconds EndAndMeasure(const std::function<void()>& close) {
        const tessel::HWND hwnd = window->GetSafeHwnd();
        const auto start = Clock::now();
        close();
        EXPECT_TRUE(PumpUntil([&] { return !tessel::IsWindow(hwnd); }, std::chrono::seconds(10)));
        keyboard.SetDeviceChangeCallback({});
        window.reset(); // the listener and the device list go with the object
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        RecordProperty("ending_ms", static_cast<int>(took.count()));
        std::printf("the ending took %d ms\n", static_cast<int>(took.count()));
        return took;
    }
    void WaitUntilSynchronised() {
        ASSERT_TRUE(PumpUntil([&] { return window->IsSynchronised(); }));
    }
};

enum class CloseBy { CloseControl, WindowManager };

struct EndingCase {
    const char* name;
    CloseBy by;
    bool silent;
};

class EndingPaths : public MainWindowEnding, public testing::WithParamInterface<EndingCase> {};

TEST_P(EndingPaths, EndsWithinTwoAndAHalfSecondsAndFinishesTheQueuedKeyTable) {
    Build();
    WaitUntilSynchronised();
    keyboard.ClearReceived();
    keyboard.SetSilent(GetParam().silent);
    window->QueueDeviceTask(DeviceTask::KeyMap);
    if (GetParam().silent) { // the worker is inside the task, waiting for an answer that never comes
        ASSERT_TRUE(PumpUntil([&] { return keyboard.GetWriteCount() > 0; }));
    }

    const std::chrono::milliseconds took = EndAndMeasure([&] {
        if (GetParam().by == CloseBy::CloseControl) {
            window->OnMessage(host::frame::kCloseButton, tessel::NM_CLICKED, 0, 0);
        } else {
            tessel::HeadlessBackend::Active()->RequestClose(window->GetSafeHwnd());
        }
    });
    EXPECT_LT(took.count(), 2500);

    const std::vector<uint8_t> commands = Commands(keyboard);
    ASSERT_FALSE(commands.empty());
    if (!GetParam().silent) {
        // The whole key table: begin, its chunks, end (the cached table needs no read first).
        EXPECT_EQ(commands.front(), device::CmdBegin);
        EXPECT_EQ(commands.back(), device::CmdEnd);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), device::CmdWriteKeys),
                  static_cast<long>(device::BlockChunkCount(device::kKeyTableSize)));
    }
}

const EndingCase kEndingCases[] = {
    {"CloseControl", CloseBy::CloseControl, false},
    {"WindowManager", CloseBy::WindowManager, false},
    {"CloseControlWhileSilent", CloseBy::CloseControl, true},
    {"WindowManagerWhileSilent", CloseBy::WindowManager, true},
};

INSTANTIATE_TEST_SUITE_P(Window, EndingPaths, testing::ValuesIn(kEndingCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainWindowEnding, EndRequestOfASignalEndsTheSameWay) {
    Build();
    WaitUntilSynchronised();
    RecordingPage macro;
    window->RegisterPage(host::kPageMacro, &macro);
    window->SwitchPage(host::kPageMacro);
    const std::chrono::milliseconds took =
        EndAndMeasure([&] { window->PostFromAnyThread(host::kMsgEndRequest); });
    EXPECT_LT(took.count(), 2500);
    EXPECT_EQ(macro.calls.back(), "hide"); // left: a recording would have been stopped
}

// Random schedules of what reaches a running window at once: plugging, event reports, tasks,
// page switches, and the ending at a random moment. Run under ThreadSanitizer by the tsan
// script; it checks that everything ends in time and nothing is touched off its thread.
TEST_F(MainWindowEnding, RandomSchedulesEndCleanly) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 3; ++round) {
        Build();
        RecordingPage pages[5];
        for (int i = 0; i < 5; ++i) {
            window->RegisterPage(host::kPageHome + i, &pages[i]);
        }
        const int steps = std::uniform_int_distribution<int>(5, 40)(random);
        for (int step = 0; step < steps; ++step) {
            switch (std::uniform_int_distribution<int>(0, 6)(random)) {
            case 0:
                keyboard.Unplug();
                break;
            case 1:
                keyboard.Plug();
                break;
            case 2:
                keyboard.SendEventReport(0x50, static_cast<uint8_t>(random() % 4));
                break;
            case 3:
                window->QueueDeviceTask(static_cast<DeviceTask>(4 + random() % 4));
                break;
            case 4:
                window->SwitchPage(host::kPageHome + static_cast<int>(random() % 5));
                break;
            case 5:
                keyboard.SetSilent(random() % 4 == 0);
                break;
            default:
                PumpMessages();
                break;
            }
        }
        const std::chrono::milliseconds took = EndAndMeasure([&] { window->RequestEnd(); });
        EXPECT_LT(took.count(), 3500); // the sanitizer slows every step
        keyboard.SetSilent(false);
        keyboard.Plug();
    }
}

} // namespace
