// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/PulseAudioCapture.h"
#include "music/SpectrumAnalyser.h"
#include "tests/music/PulseTestServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// These tests run a private PulseAudio server with null sinks, play tones into it and capture
// them through the sink's monitor, as the program does with the desktop's server.
namespace music {
namespace {

using test::PulseTestServer;
using test::TonePlayer;
using test::WaitUntil;

// At 48 kHz the analysis has 93.75 Hz per bin; each bin is four spectrum values wide. The
// analysis takes its samples from the first half of each packet only, so a tone whose phase jumps
// at each packet seems higher than it is. The bins used here (17 and 30) are tones that run a
// whole number of cycles (within 2 %) over the skipped half of the 5 ms packets the capture asks
// for (and of any multiple of them), so they appear where a steady signal would.
constexpr double BinHz = 93.75;

class PulseCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without smoothing across the spectrum a tone's bin stands alone at its place.
        SpectrumAnalyser::Parameters parameters;
        parameters.smoothingWidth = 0;
        m_analyser.SetParameters(parameters);
        m_capture = PulseAudioCapture::Create();
        ASSERT_TRUE(m_capture);
    }
    void TearDown() override {
        m_capture.reset();
        if (HasFailure()) {
            std::system(("tail -n 30 " + m_server.GetLogPath()).c_str());
        }
    }

    // Analyses (for at most 5 s) until the spectrum's highest value lies in `bin` (give or take one).
    bool WaitForPeakInBin(int bin) {
        return WaitUntil(
            [&] {
                m_analyser.Analyse(m_capture.get());
                const auto spectrum = m_analyser.GetSpectrum();
                const auto peak = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
                return spectrum[peak] > 0.5f && std::abs(peak / 4 - bin) <= 1;
            },
            5000);
    }

    // Waits until the capture is on `name` and sound flows steadily. A null sink that had no
    // client renders in blocks of up to two seconds, so the first sound can take that long.
    bool WaitForSource(const std::string& name) {
        int steady = 0;
        return WaitUntil(
            [&] {
                if (m_capture->GetSourceName() != name) {
                    return false;
                }
                uint32_t frames = 0;
                m_capture->TakePackets([&](std::span<const float>, uint32_t count) { frames += count; });
                steady = frames > 0 ? steady + 1 : 0;
                return steady >= 5;
            },
            5000);
    }

    PulseTestServer m_server;
    std::unique_ptr<PulseAudioCapture> m_capture;
    SpectrumAnalyser m_analyser;
};

TEST_F(PulseCaptureTest, ToneAppearsInItsBinAndCaptureFollowsTheDefaultSink) {
    ASSERT_TRUE(m_server.Start({"quillon_a", "quillon_b"}));
    ASSERT_TRUE(m_capture->Start());
    ASSERT_TRUE(WaitForSource("quillon_a.monitor"));
    EXPECT_EQ(m_capture->GetSampleRate(), 48000u);
    {
        TonePlayer tone("quillon_a", 17 * BinHz, 0.1f);
        EXPECT_TRUE(WaitForPeakInBin(17));
    }
    // A tone on the second sink is not heard until that sink becomes the default.
    TonePlayer tone("quillon_b", 30 * BinHz, 0.1f);
    ASSERT_TRUE(WaitUntil([&] { return tone.IsPlaying(); }, 5000));
    ASSERT_TRUE(m_server.Pactl("set-default-sink quillon_b"));
    EXPECT_TRUE(WaitForSource("quillon_b.monitor"));
    EXPECT_TRUE(WaitForPeakInBin(30));
}

TEST_F(PulseCaptureTest, NothingToCaptureUntilASinkAppears) {
    ASSERT_TRUE(m_server.Start({}));
    m_capture->Start();
    // The server answers, but without a playback device there is nothing to record.
    EXPECT_FALSE(WaitUntil([&] { return m_capture->IsCapturing(); }, 300));
    m_analyser.Analyse(m_capture.get());
    EXPECT_EQ(*std::max_element(m_analyser.GetSpectrum().begin(), m_analyser.GetSpectrum().end()), 0.0f);

    ASSERT_TRUE(m_server.Pactl("load-module module-null-sink rate=48000 sink_name=late"));
    EXPECT_TRUE(WaitForSource("late.monitor"));

    // Inactive, the stream is corked and no sound arrives; active again, it flows again.
    m_capture->SetActive(false);
    int quiet = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            uint32_t frames = 0;
            m_capture->TakePackets([&](std::span<const float>, uint32_t count) { frames += count; });
            quiet = frames == 0 ? quiet + 1 : 0;
            return quiet >= 20;
        },
        5000));
    EXPECT_TRUE(m_capture->IsCapturing());
    m_capture->SetActive(true);
    EXPECT_TRUE(WaitForSource("late.monitor"));
}

// Turned back on while its stream is still being made, the capture must not stay corked. The
// window is short, so the order is run several times.
TEST_F(PulseCaptureTest, ActivatedWhileTheStreamIsMadeSoundFlows) {
    ASSERT_TRUE(m_server.Start({"quillon_a"}));
    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE(attempt);
        m_capture->SetActive(false);
        ASSERT_TRUE(m_capture->Start());
        m_capture->SetActive(true);
        EXPECT_TRUE(WaitForSource("quillon_a.monitor"));
        m_capture->Stop();
    }
}

TEST_F(PulseCaptureTest, CaptureStopsWhenTheServerGoesAndResumesWhenItReturns) {
    ASSERT_TRUE(m_server.Start({"quillon_a"}));
    m_capture->Start();
    ASSERT_TRUE(WaitForSource("quillon_a.monitor"));
    m_server.Stop();
    EXPECT_TRUE(WaitUntil([&] { return !m_capture->IsCapturing(); }, 5000));

    ASSERT_TRUE(m_server.Start({"quillon_a"}));
    EXPECT_TRUE(WaitForSource("quillon_a.monitor"));
    TonePlayer tone("quillon_a", 30 * BinHz, 0.1f);
    EXPECT_TRUE(WaitForPeakInBin(30));
}

// Sets an environment variable for one scope and puts the old value (or its absence) back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(PulseCaptureNoServerTest, StartWithoutAServerCapturesNothing) {
    ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/quillon/native");
    auto capture = PulseAudioCapture::Create();
    ASSERT_TRUE(capture);
    capture->Start();
    // The connection fails asynchronously and is retried after a second; watching past that retry
    // shows that neither the failure nor the retry pretends to capture.
    EXPECT_FALSE(WaitUntil([&] { return capture->IsCapturing(); }, 1500));
    SpectrumAnalyser analyser;
    analyser.Analyse(capture.get());
    EXPECT_EQ(*std::max_element(analyser.GetSpectrum().begin(), analyser.GetSpectrum().end()), 0.0f);
    capture->Stop();
}

// A socket where a sound server would listen that takes each connection and closes it at once,
// so every attempt to reach a server fails; it notes when each attempt came.
class RefusingServer {
public:
    explicit RefusingServer(const std::string& path) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) < 0 ||
            listen(m_fd, 8) < 0) {
            return;
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~RefusingServer() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    RefusingServer(const RefusingServer&) = delete;
    RefusingServer& operator=(const RefusingServer&) = delete;

    bool IsListening() const { return m_thread.joinable(); }
    std::vector<int64_t> GetAttemptTimesMs() const {
        std::lock_guard lock(m_mutex);
        return m_attempts;
    }

private:
    void Run() {
        while (!m_stop) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            {
                std::lock_guard lock(m_mutex);
                m_attempts.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
            }
            close(client);
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<int64_t> m_attempts;
};

TEST(PulseCaptureNoServerTest, AttemptsToReachAnAbsentServerBackOff) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("quillon-refusing-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "native").string();
    {
        RefusingServer server(path);
        ASSERT_TRUE(server.IsListening());
        ScopedEnv address("PULSE_SERVER", ("unix:" + path).c_str());
        // Short pauses keep the test short; the program's are 1, 2 and then 4 s.
        auto capture = PulseAudioCapture::Create(RetryBackoff(100, 400));
        ASSERT_TRUE(capture);
        capture->Start();
        EXPECT_TRUE(WaitUntil([&] { return server.GetAttemptTimesMs().size() >= 6; }, 10000));
        capture->Stop();
        const std::vector<int64_t> attempts = server.GetAttemptTimesMs();
        ASSERT_GE(attempts.size(), 6u);
        // Pauses of 100, 200, 400 and 400 ms (each plus the moment a failure takes to be seen):
        // growing, then held at the longest rather than doubling on.
        // Doubling on would make the fourth pause 800 ms.
        const int64_t least[] = {90, 190, 390, 390, 390};
        const int64_t most[] = {250, 450, 700, 700, 700};
        for (size_t i = 0; i < 5; ++i) {
            const int64_t gap = attempts[i + 1] - attempts[i];
            EXPECT_GE(gap, least[i]) << "pause " << i;
            EXPECT_LT(gap, most[i]) << "pause " << i;
        }
        EXPECT_FALSE(capture->IsCapturing());
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace music
