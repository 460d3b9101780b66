// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/MusicFrameSource.h"
#include "host/MusicStarter.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace store {
class ProfileStore;
}

namespace music {

class Visualizer;

/// The music lighting as the device worker sees it: the music-start task and the source of the
/// music frames.
///
/// The start (task 1, on the worker) sets the analyser up with its starting values, disabled,
/// gives the store the default layer when it holds none, and applies the current layer (made fit
/// for the page: see SanitizeLayer).
///
/// Each frame samples the analyser's shown picture at the music key grid and keeps the keys the
/// layout has. The worker sends those colours; the music page's keyboard drawing is repainted on
/// the UI thread from the latest colours, which wait here. At most one repaint is announced at a
/// time: the next announcement runs only when the UI thread has taken the colours, so a busy UI
/// thread gets one message for many frames, never a backlog.
class MusicLighting : public host::MusicStarter, public device::MusicFrameSource {
public:
    /// `announce` tells the UI thread that new colours wait (it must only post); any thread.
    /// The analyser and the store must outlive this object.
    MusicLighting(Visualizer& visualizer, store::ProfileStore& store, std::function<void()> announce);

    /// The amplitude slider's maximum (see AmplitudeMaximum); any thread.
    void SetAmplitudeMaximum(int maximum) { m_amplitudeMaximum = maximum; }

    void RestartMusic() override;
    device::MusicFrame NextFrame() override;

    /// The latest colours, for the UI thread; allows the next announcement.
    std::vector<device::KeyColorValue> TakeLatestColors();

private:
    Visualizer& m_visualizer;
    store::ProfileStore& m_store;
    std::function<void()> m_announce;
    std::atomic<int> m_amplitudeMaximum{100};
    std::mutex m_mutex; // guards m_latest
    std::vector<device::KeyColorValue> m_latest;
    std::atomic<bool> m_announced{false};
};

} // namespace music
