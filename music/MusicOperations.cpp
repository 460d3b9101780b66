// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/MusicOperations.h"

#include "music/Visualizer.h"
#include "store/ProfileStore.h"

namespace music {

bool MusicOperations::ChangeLayer(const store::MusicLayer& before, const store::MusicLayer& after) {
    if (after.foremode == before.foremode && after.backmode == before.backmode &&
        after.fore_amplitude == before.fore_amplitude && after.backb_right == before.backb_right) {
        return false;
    }
    // Only the changed value goes to the analyser and the store: a layer missing from the store
    // leaves the analyser's other values as they were.
    if (after.foremode != before.foremode) {
        m_visualizer.SetBarMode(after.foremode);
    }
    if (after.backmode != before.backmode) {
        m_visualizer.SetBackgroundMode(after.backmode);
    }
    if (after.fore_amplitude != before.fore_amplitude) {
        m_visualizer.SetGain(float(after.fore_amplitude));
    }
    if (after.backb_right != before.backb_right) {
        m_visualizer.SetBackgroundBrightness(after.backb_right);
    }

    store::ProfileStore& store = m_sink.GetStore();
    store::MusicLayer layer;
    const int id = store.GetCurrentMusicLayerId();
    if (store.GetMusicLayer(id, layer)) {
        layer.foremode = after.foremode;
        layer.backmode = after.backmode;
        layer.fore_amplitude = after.fore_amplitude;
        layer.backb_right = after.backb_right;
        store.UpdateMusicLayer(id, layer); // failures are not reported
    }
    host::TellPages(m_sink, m_origin, host::PageRefresh::MusicLayer);
    return true;
}

} // namespace music
