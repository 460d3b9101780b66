// SPDX-License-Identifier: GPL-3.0-or-later
// How long after the last step of a slider drag the keyboard shows the final value, with and
// without the coalescing of waiting tasks. The drag and the worker run in simulated time: the
// user moves the brightness slider 50 steps at 60 steps a second, each step stores the value and
// queues a settings-block task, and a worker takes one task per 16 ms cycle as the real one does,
// against a simulated keyboard whose answers take as long as the keyboard's own.
//
// Each task reads the store when it runs, so the first task after the last step already sends
// the final value; what the coalescing removes is the queue of stale copies behind it, which
// keeps the keyboard busy, and every task queued after the drag waiting, for seconds.
#include "app/DeviceTaskQueue.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Utf.h"
#include "device/DeviceList.h"
#include "device/DeviceSync.h"
#include "device/sim/SimKeyboard.h"
#include "store/ProfileStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

constexpr int kSteps = 50;
constexpr double kStepIntervalMs = 1000.0 / 60.0;
constexpr uint64_t kWorkerIntervalMs = 16;
// The keyboard answers each report this long after it (its own processing and the USB polling).
constexpr uint32_t kReplyDelayMs = 8;
constexpr int kLightMode = 3;

class NoPages : public device::PageRefresher {
public:
    void FillProfileList() override {}
    void RefreshKeyPage() override {}
    void RefreshMacroList() override {}
    void RefreshLightModes() override {}
    void RefreshGameModeBoxes(bool, bool, bool) override {}
};

struct Result {
    double latencyMs = 0; // from the last step to the keyboard holding the final value
    double idleMs = 0;    // from the last step to the worker being free for the next task
    double taskMs = 0;    // one settings-block task
    int tasksRun = 0;
};

Result Drag(app::DeviceTaskQueue::Coalescing coalescing) {
    base::ManualClock clock(1000);
    device::sim::SimKeyboard keyboard(clock, 0x3F51, 0x5A09);
    keyboard.SetReplyDelay(kReplyDelayMs);
    device::DeviceList list(keyboard, clock);
    list.AddFilter(0x3F51, 0x5A09, "vid_3f51&pid_5a09&mi_02");
    list.Rescan();
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-drag-bench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    std::filesystem::create_directories(folder / "db");
    store::ProfileStore store;
    store.Open(base::ToUtf16(folder.string() + "/"), u"kb");
    store.InsertConfigDefaults();
    store.AddLightSetting({0, 1, u"mode", kLightMode, 0, 2, 0, 1, 0, 0x00FFFFFF, 0, 0, 1});
    store.SetCurrentLightModeId(kLightMode);
    NoPages pages;
    device::DeviceSync sync(list, store, clock, pages);
    app::DeviceTaskQueue queue(coalescing);

    Result result;
    const uint64_t start = clock.NowMs();
    auto stepTime = [&](int step) { return start + static_cast<uint64_t>(step * kStepIntervalMs); };
    const int finalValue = kSteps;
    int step = 0;
    uint64_t held = 0;
    uint64_t idle = 0;
    while (idle == 0) {
        // The UI thread: every step that is due stores its value and queues the task.
        while (step < kSteps && stepTime(step) <= clock.NowMs()) {
            store::LightSetting setting;
            store.GetLightSetting(kLightMode, setting);
            setting.brightness = step + 1;
            store.UpdateLightSetting(kLightMode, setting);
            queue.Push(host::DeviceTask::SettingsBlock);
            ++step;
        }
        // The worker: one task per cycle, then its interval.
        if (queue.TakeFirst()) {
            const uint64_t before = clock.NowMs();
            sync.WriteSettingsBlock();
            result.taskMs = static_cast<double>(clock.NowMs() - before);
            ++result.tasksRun;
            if (held == 0 && step == kSteps && keyboard.GetFirmware().settings[3] == finalValue) {
                held = clock.NowMs();
            }
        } else if (step == kSteps) {
            idle = clock.NowMs(); // a task queued now (leaving the page, a key change) runs at once
        }
        clock.Advance(kWorkerIntervalMs);
    }
    result.latencyMs = static_cast<double>(held - stepTime(kSteps - 1));
    result.idleMs = static_cast<double>(idle - stepTime(kSteps - 1));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return result;
}

void SliderDrag(benchmark::State& state, app::DeviceTaskQueue::Coalescing coalescing) {
    base::SetLogSink([](base::LogLevel, std::string_view, std::string_view) {});
    Result result;
    for (auto _ : state) {
        result = Drag(coalescing);
    }
    state.counters["final_value_after_ms"] = result.latencyMs;
    state.counters["worker_free_after_ms"] = result.idleMs;
    state.counters["tasks_run"] = result.tasksRun;
    state.counters["task_ms"] = result.taskMs;
}

BENCHMARK_CAPTURE(SliderDrag, WithCoalescing, app::DeviceTaskQueue::Coalescing::On)->Iterations(1);
BENCHMARK_CAPTURE(SliderDrag, WithoutCoalescing, app::DeviceTaskQueue::Coalescing::Off)->Iterations(1);

} // namespace
