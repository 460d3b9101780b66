/*
 * Adapts the music analyser to the worker's two music interfaces. The starter resets and disables
 * the analyser, adds the default layer when CountMusicLayers(1) finds none, and then copies the
 * current layer's modes, gain and background brightness onto it. The frame source samples the
 * analyser's key colours on the worker, keeps a copy under a mutex for the UI thread, and
 * announces it once. It announces again only after TakeLatestColors clears the flag.
 */
#include "app/MusicAdapters.h"

#include "music/Visualizer.h"
#include "store/ProfileStore.h"

namespace app {

namespace {

// The name the default layer is stored with.
constexpr char16_t kDefaultLayerName[] = u"音乐律动";

} // namespace

VisualizerMusicStarter::VisualizerMusicStarter(music::Visualizer& visualizer, store::ProfileStore& store)
    : m_visualizer(visualizer), m_store(store) {}

void VisualizerMusicStarter::RestartMusic() {
    m_visualizer.Setup();
    m_visualizer.SetEnabled(false);
    // When AddMusicLayer returns 0 the current layer id stays as it was, and GetMusicLayer below
    // may then fail, leaving the analyser with its set-up values.
    if (m_store.CountMusicLayers(1) == 0) {
        const int id = m_store.AddMusicLayer(1, kDefaultLayerName);
        if (id != 0)
            m_store.SetCurrentMusicLayerId(id);
    }
    store::MusicLayer layer;
    if (!m_store.GetMusicLayer(m_store.GetCurrentMusicLayerId(), layer))
        return; // the analyser keeps its starting values
    m_visualizer.SetDeviceIndex(0);
    m_visualizer.RestartCapture();
    m_visualizer.SetBarMode(layer.foremode);
    m_visualizer.SetBackgroundMode(layer.backmode);
    m_visualizer.SetGain(static_cast<float>(layer.fore_amplitude));
    m_visualizer.SetBackgroundBrightness(layer.backb_right);
}

VisualizerFrameSource::VisualizerFrameSource(music::Visualizer& visualizer, std::function<void()> announce)
    : m_visualizer(visualizer), m_announce(std::move(announce)) {}

device::MusicFrame VisualizerFrameSource::NextFrame() {
    const music::MusicKeyColors sampled = m_visualizer.SampleKeyColors();
    device::MusicFrame frame;
    frame.anyColorAboveOne = sampled.anyAboveOne;
    frame.colors.reserve(sampled.keys.size());
    for (const music::MusicKeyColor& key : sampled.keys)
        frame.colors.push_back({key.keyCode, key.colorRef});
    {
        std::lock_guard lock(m_mutex);
        m_latest = frame.colors;
    }
    // exchange sets the flag and returns the old value, so only the first frame after a take
    // announces; with no announce function the flag is still set.
    if (!m_announced.exchange(true) && m_announce)
        m_announce();
    return frame;
}

std::vector<device::KeyColorValue> VisualizerFrameSource::TakeLatestColors() {
    // Cleared before the copy is taken, so a frame stored after this point always announces again;
    // the UI may then fetch the same colours twice but never misses newer ones.
    m_announced = false;
    std::lock_guard lock(m_mutex);
    return m_latest;
}

} // namespace app
