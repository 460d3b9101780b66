// SPDX-License-Identifier: GPL-3.0-or-later
// From a tone played into the default sink of a private PulseAudio server to the simulated
// keyboard: the time from the tone's onset to the last acknowledged report of the first music
// frame that carries it, over 50 onsets, and the music frames per second while a tone plays.
//
// The parts are the program's own: the capture, the analyser's thread at its 15 ms pace, the
// music lighting with the default layer (rainbow bars, no background: silence sends nothing),
// and a stream loop that runs as the worker does on the music page (one frame, then 16 ms). The
// simulated keyboard answers each report `reply delay` ms after it (the argument).
#include "base/Clock.h"
#include "device/DeviceList.h"
#include "device/DeviceSync.h"
#include "device/sim/SimKeyboard.h"
#include "music/MusicLighting.h"
#include "music/PulseAudioCapture.h"
#include "music/Visualizer.h"
#include "store/ProfileStore.h"
#include "tests/music/PulseTestServer.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using music::test::NowUs;
using music::test::WaitUntil;

constexpr uint16_t kVid = 0x3F51;
constexpr uint16_t kPid = 0x5A09;
constexpr int kOnsets = 50;
constexpr double kToneHz = 30 * 93.75;

class NoPages : public device::PageRefresher {
public:
    void FillProfileList() override {}
    void RefreshKeyPage() override {}
    void RefreshMacroList() override {}
    void RefreshLightModes() override {}
    void RefreshGameModeBoxes(bool, bool, bool) override {}
};

// The worker's music stream: a frame, then the 16 ms interval; notes when each sent frame ended.
class Stream {
public:
    Stream(device::DeviceSync& sync, music::MusicLighting& lighting) : m_sync(sync), m_lighting(lighting) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                if (m_sync.SendMusicFrame(m_lighting)) {
                    const int64_t now = NowUs();
                    std::lock_guard lock(m_mutex);
                    m_sent.push_back(now);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
        });
    }
    ~Stream() {
        m_stop = true;
        m_thread.join();
    }
    /// The first frame that ended after `us`, or 0.
    int64_t FirstSentAfter(int64_t us) const {
        std::lock_guard lock(m_mutex);
        auto it = std::upper_bound(m_sent.begin(), m_sent.end(), us);
        return it == m_sent.end() ? 0 : *it;
    }
    int64_t LastSent() const {
        std::lock_guard lock(m_mutex);
        return m_sent.empty() ? 0 : m_sent.back();
    }
    size_t CountBetween(int64_t from, int64_t to) const {
        std::lock_guard lock(m_mutex);
        return size_t(
            std::count_if(m_sent.begin(), m_sent.end(), [&](int64_t t) { return t >= from && t < to; }));
    }

private:
    device::DeviceSync& m_sync;
    music::MusicLighting& m_lighting;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<int64_t> m_sent;
    std::thread m_thread;
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

void BM_AudioToKeyboard(benchmark::State& state) {
    music::test::PulseTestServer server;
    if (!server.Start({"bench"})) {
        state.SkipWithError("cannot start a private pulseaudio server");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quillon-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "db");
    store::ProfileStore store;
    store.Open(folder.u16string() + u"/", u"kb_data");
    store.SetDeviceIndex(0);

    base::Clock& clock = base::Clock::System();
    device::sim::SimKeyboard keyboard(clock, kVid, kPid);
    keyboard.SetReplyDelay(uint32_t(state.range(0)));
    device::DeviceList list(keyboard, clock);
    list.AddFilter(kVid, kPid, "vid_3f51&pid_5a09&mi_02");
    list.Rescan();
    NoPages pages;
    device::DeviceSync sync(list, store, clock, pages);

    music::Visualizer visualizer(music::PulseAudioCapture::Create());
    music::MusicLighting lighting(visualizer, store, nullptr);
    lighting.RestartMusic();
    visualizer.SetEnabled(true);
    music::test::TonePlayer tone("bench", 0.0, 0.1f);
    WaitUntil([] { return false; }, 3000); // the null sink settles into short blocks

    std::vector<double> latencies;
    double framesPerSecond = 0;
    for (auto _ : state) {
        Stream stream(sync, lighting);
        for (int i = 0; i < kOnsets; ++i) {
            tone.SetFrequency(0.0);
            // Silence until no frame has been sent for 300 ms.
            if (!WaitUntil([&] { return NowUs() - stream.LastSent() > 300000; }, 10000)) {
                state.SkipWithError("frames did not stop in silence");
                return;
            }
            const int64_t before = NowUs();
            tone.SetFrequency(kToneHz);
            if (!WaitUntil(
                    [&] { return tone.GetOnsetUs() >= before && stream.FirstSentAfter(tone.GetOnsetUs()); },
                    5000)) {
                state.SkipWithError("the tone never reached the keyboard");
                return;
            }
            const int64_t onset = tone.GetOnsetUs();
            latencies.push_back(double(stream.FirstSentAfter(onset) - onset) / 1000.0);
        }
        // Frames per second while the tone plays.
        const int64_t from = NowUs();
        WaitUntil([] { return false; }, 5000);
        framesPerSecond = double(stream.CountBetween(from, NowUs())) * 1e6 / double(NowUs() - from);
    }
    visualizer.Shutdown();
    state.counters["p50_ms"] = Percentile(latencies, 0.5);
    state.counters["p95_ms"] = Percentile(latencies, 0.95);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
    state.counters["frames_per_s"] = framesPerSecond;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_AudioToKeyboard)
    ->ArgName("reply_delay_ms")
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
