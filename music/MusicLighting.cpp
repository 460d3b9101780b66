// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/MusicLighting.h"

#include "model/KeyLayout.h"
#include "music/MusicLayerRules.h"
#include "music/Visualizer.h"
#include "store/ProfileStore.h"

namespace music {

namespace {

// The name the default layer is stored with.
constexpr char16_t kDefaultLayerName[] = u"音乐律动";

} // namespace

MusicLighting::MusicLighting(Visualizer& visualizer, store::ProfileStore& store,
                             std::function<void()> announce)
    : m_visualizer(visualizer), m_store(store), m_announce(std::move(announce)) {}

// A store with no layers under 1 gets the default one. AddMusicLayer's 0 is taken as failure and
// leaves the current id alone. When the current layer cannot be read, capture is not restarted
// either.
void MusicLighting::RestartMusic() {
    m_visualizer.Setup();
    m_visualizer.SetEnabled(false);
    if (m_store.CountMusicLayers(1) <= 0) {
        const int id = m_store.AddMusicLayer(1, kDefaultLayerName);
        if (id != 0) {
            m_store.SetCurrentMusicLayerId(id);
        }
    }
    store::MusicLayer layer;
    if (!m_store.GetMusicLayer(m_store.GetCurrentMusicLayerId(), layer)) {
        return; // the analyser keeps its starting values
    }
    m_visualizer.SetDeviceIndex(0);
    m_visualizer.RestartCapture();
    // The current amplitude maximum is read here, so a maximum set later only affects the next
    // restart.
    ApplyLayer(m_visualizer, SanitizeLayer(layer, m_amplitudeMaximum));
}

device::MusicFrame MusicLighting::NextFrame() {
    const MusicKeyColors sampled = m_visualizer.SampleKeyColors();
    device::MusicFrame frame;
    frame.colors.reserve(sampled.keys.size());
    for (const MusicKeyColor& key : sampled.keys) {
        // Grid cells of keys this layout does not have are neither sent nor drawn.
        if (!model::FindKey(key.keyCode)) {
            continue;
        }
        frame.colors.push_back({key.keyCode, key.colorRef});
        if (key.colorRef > 1) {
            frame.anyColorAboveOne = true;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_latest = frame.colors;
    }
    // exchange returns the earlier flag, so only the first frame after a take announces, and only
    // when a callback was given.
    if (!m_announced.exchange(true) && m_announce) {
        m_announce();
    }
    return frame;
}

std::vector<device::KeyColorValue> MusicLighting::TakeLatestColors() {
    // The flag is cleared before the copy. A frame that lands in between either is included in
    // this copy and causes one extra repaint, or is announced anew; its colours are never left
    // unannounced.
    m_announced = false;
    std::lock_guard lock(m_mutex);
    return m_latest;
}

} // namespace music
