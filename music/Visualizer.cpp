// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/Visualizer.h"

#include "base/Log.h"
#include "music/MusicColors.h"

#include <algorithm>

namespace music {

Visualizer::Visualizer(std::unique_ptr<AudioSource> source, base::Clock& clock)
    : m_source(std::move(source)), m_clock(clock) {}

Visualizer::~Visualizer() {
    // The thread is joined before the source stops, so no frame is still analysing the source
    // while it is stopped.
    Shutdown();
    if (m_source) {
        m_source->Stop();
    }
}

void Visualizer::Setup() {
    // This is held for the whole call, so a Shutdown on another thread waits until the thread
    // below has started and can then join it.
    std::lock_guard lifecycle(m_lifecycleMutex);
    {
        std::lock_guard lock(m_valuesMutex);
        m_values = DrawingValues{};
    }
    // The thread below starts parked, and the source is deactivated until someone enables it.
    SetEnabled(false);
    RestartCapture();
    {
        std::lock_guard lock(m_stateMutex);
        // A second call ends here, after resetting the values and restarting the capture, and
        // keeps the thread that is already running.
        if (m_running) {
            return;
        }
        m_running = true;
    }
    // The analyser is reset before the thread exists, because afterwards only that thread touches
    // it.
    m_analyser.Reset();
    m_thread = std::thread([this] { ThreadLoop(); });
}

void Visualizer::Shutdown() {
    std::lock_guard lifecycle(m_lifecycleMutex);
    {
        std::lock_guard lock(m_stateMutex);
        // The flag is cleared under the lock and then notified, so the waiting thread's predicate
        // sees it; the join may wait for a running frame and its 15 ms pause.
        m_running = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void Visualizer::SetEnabled(bool enabled) {
    {
        std::lock_guard lock(m_stateMutex);
        m_enabled = enabled;
    }
    // The notification comes after the lock is released, so the woken thread does not block on the
    // mutex at once.
    m_wake.notify_all();
    // Sound that no frame will analyse need not flow either.
    if (m_source) {
        m_source->SetActive(enabled);
    }
}

bool Visualizer::IsParked() const {
    std::lock_guard lock(m_stateMutex);
    return m_parked;
}

bool Visualizer::IsEnabled() const {
    std::lock_guard lock(m_stateMutex);
    return m_enabled;
}

void Visualizer::SetDeviceIndex(int index) {
    std::lock_guard lock(m_valuesMutex);
    // The index is only stored here; RestartCapture does not read it.
    m_values.deviceIndex = index;
}

int Visualizer::GetDeviceIndex() const {
    std::lock_guard lock(m_valuesMutex);
    return m_values.deviceIndex;
}

bool Visualizer::RestartCapture() {
    if (!m_source) {
        return false;
    }
    // The device list holds the default playback device alone, so any index captures it.
    const bool started = m_source->Start();
    if (!started) {
        // A failure is only logged; Setup ignores the result, and the analyser clears its history
        // while the source is not capturing.
        base::LogInfo("music", "no playback device to capture from yet");
    }
    return started;
}

void Visualizer::SetGain(float gain) {
    std::lock_guard lock(m_valuesMutex);
    m_values.analysis.gain = gain;
}

void Visualizer::SetAnalysisParameters(const SpectrumAnalyser::Parameters& parameters) {
    std::lock_guard lock(m_valuesMutex);
    m_values.analysis = parameters;
}

SpectrumAnalyser::Parameters Visualizer::GetAnalysisParameters() const {
    std::lock_guard lock(m_valuesMutex);
    return m_values.analysis;
}

void Visualizer::SetBarMode(int mode) {
    std::lock_guard lock(m_valuesMutex);
    m_values.barMode = mode;
}

void Visualizer::SetBackgroundMode(int mode) {
    std::lock_guard lock(m_valuesMutex);
    m_values.backgroundMode = mode;
}

void Visualizer::SetBackgroundBrightness(int brightness) {
    std::lock_guard lock(m_valuesMutex);
    m_values.backgroundBrightness = brightness;
}

int Visualizer::GetBarMode() const {
    std::lock_guard lock(m_valuesMutex);
    return m_values.barMode;
}

int Visualizer::GetBackgroundMode() const {
    std::lock_guard lock(m_valuesMutex);
    return m_values.backgroundMode;
}

int Visualizer::GetBackgroundBrightness() const {
    std::lock_guard lock(m_valuesMutex);
    return m_values.backgroundBrightness;
}

float Visualizer::GetHuePhase() const {
    return m_huePhase.load();
}

void Visualizer::ThreadLoop() {
    for (;;) {
        {
            std::unique_lock lock(m_stateMutex);
            // m_parked is true only while the thread waits, so IsParked reports a thread that runs
            // no frames and no pauses.
            m_parked = true;
            // The predicate guards against spurious wake-ups; a thread that is both disabled and
            // shut down returns without a further frame.
            m_wake.wait(lock, [this] { return !m_running || m_enabled; });
            m_parked = false;
            if (!m_running) {
                return;
            }
        }
        // The frame and the pause run without the state lock, so setters and IsParked never wait
        // for a frame.
        RunFrame();
        m_clock.SleepMs(15);
    }
}

void Visualizer::RunFrame() {
    DrawingValues values;
    {
        std::lock_guard lock(m_valuesMutex);
        // The values are copied once, so every step of this frame uses the same parameters.
        values = m_values;
    }
    m_analyser.SetParameters(values.analysis);
    m_analyser.Analyse(m_source.get());

    float phase = m_huePhase.load();
    // The stored phase grows by 5 each frame, and 360 is drawn as 0, so the drawn phases run 0, 5,
    // … 355; a value below 0 is drawn at 360.
    if (phase >= 360.0f) {
        phase = 0.0f;
    } else if (phase < 0.0f) {
        phase = 360.0f;
    }

    // Only the hue-based modes change from frame to frame; the others are drawn again only when
    // their mode or brightness changed.
    const auto draw = [phase](MusicPicture& picture, DrawnMode& drawn, int mode, int brightness) {
        const bool turns = mode == ModeWave || mode == ModeColorWheel || mode == ModeSpectrumCycle;
        // Static modes are redrawn only when the mode or brightness differs from the DrawnMode
        // record, which starts at -1 so the first frame always draws.
        if (!turns && drawn.mode == mode && drawn.brightness == brightness) {
            return;
        }
        DrawColorMode(picture, mode, brightness, phase);
        drawn = {mode, brightness};
    };
    draw(m_background, m_backgroundDrawn, values.backgroundMode, values.backgroundBrightness);
    // The bars always use full brightness; only the background's brightness can be set.
    draw(m_bars, m_barsDrawn, values.barMode, 100);

    // Only this thread changes m_shown, so reading it here needs no lock.
    MusicPicture& target = m_pictures[1 - m_shown];
    // The hidden picture is composed without a lock, because readers take only
    // m_pictures[m_shown].
    ComposeMusicPicture(m_background, m_bars, m_analyser.GetBarHeights(), target);
    {
        std::lock_guard lock(m_pictureMutex);
        // The flip and the spectrum copy share one lock, so CopySpectrum always matches the
        // picture that CopyPicture returns.
        m_shown = 1 - m_shown;
        const auto spectrum = m_analyser.GetSpectrum();
        std::copy(spectrum.begin(), spectrum.end(), m_shownSpectrum.begin());
    }
    // The phase is stored only after the frame, so GetHuePhase reports the phase that the next
    // frame starts from.
    m_huePhase.store(phase + 5.0f);
    ++m_frameCount;
}

MusicKeyColors Visualizer::SampleKeyColors() const {
    std::lock_guard lock(m_pictureMutex);
    // Sampling under the lock stops a flip from happening in the middle of the sample.
    return MusicKeyGrid::Sample(m_pictures[m_shown]);
}

MusicPicture Visualizer::CopyPicture() const {
    std::lock_guard lock(m_pictureMutex);
    return m_pictures[m_shown];
}

std::array<float, SpectrumAnalyser::Size> Visualizer::CopySpectrum() const {
    std::lock_guard lock(m_pictureMutex);
    return m_shownSpectrum;
}

} // namespace music
