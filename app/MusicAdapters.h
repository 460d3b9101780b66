#pragma once

#include "app/DeviceWorker.h"
#include "device/MusicFrameSource.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace music {
class Visualizer;
}
namespace store {
class ProfileStore;
}

namespace app {

/// The music-start task over the analyser: set-up (or restart) with its starting values, disabled,
/// then the current music layer of the store applied (its bar and background modes, gain and
/// background brightness). The store gets the default layer when it holds none. Runs on the
/// worker.
class VisualizerMusicStarter : public MusicStarter {
public:
    /// Both must outlive the starter.
    VisualizerMusicStarter(music::Visualizer& visualizer, store::ProfileStore& store);
    void RestartMusic() override;

private:
    music::Visualizer& m_visualizer;
    store::ProfileStore& m_store;
};

/// The music frames over the analyser's shown picture. The worker takes each frame's colours for
/// the keyboard; the music page's keyboard drawing is repainted on the UI thread from the latest
/// colours, which wait here. At most one repaint is announced at a time: the announcement runs
/// only when the UI thread has taken the colours of the previous one, so a busy UI thread gets
/// one message for many frames, never a backlog.
class VisualizerFrameSource : public device::MusicFrameSource {
public:
    /// announce tells the UI thread that new colours wait (it must only post); any thread.
    VisualizerFrameSource(music::Visualizer& visualizer, std::function<void()> announce);

    device::MusicFrame NextFrame() override;

    /// The latest colours, for the UI thread; allows the next announcement.
    std::vector<device::KeyColorValue> TakeLatestColors();

private:
    music::Visualizer& m_visualizer;
    std::function<void()> m_announce;
    std::mutex m_mutex; // guards m_latest
    std::vector<device::KeyColorValue> m_latest;
    std::atomic<bool> m_announced{false};
};

} // namespace app
