// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/ChangeSink.h"
#include "store/StoreRecords.h"

namespace music {

class Visualizer;

/// The music page's change, without controls: the analyser takes the new values of the music
/// layer at once and the store keeps them. (The keyboard needs no task: the music frames follow
/// the analyser.) The music page calls it, and so does whatever changes the music lighting from
/// outside the window (its pages then get the refresh). UI thread.
class MusicOperations {
public:
    /// The sink and the analyser must outlive this object.
    MusicOperations(host::ChangeSink& sink, Visualizer& visualizer, host::ChangeOrigin origin)
        : m_sink(sink), m_visualizer(visualizer), m_origin(origin) {}

    /// Gives the analyser the bar and background modes, gain and background brightness of `after`
    /// that differ from `before` (what it has now), and stores them in the current music layer
    /// (not when the store holds no such layer; a failed write is not reported). False when
    /// nothing differs.
    bool ChangeLayer(const store::MusicLayer& before, const store::MusicLayer& after);

private:
    host::ChangeSink& m_sink;
    Visualizer& m_visualizer;
    const host::ChangeOrigin m_origin;
};

} // namespace music
