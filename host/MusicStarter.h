// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace host {

/// What the music-start task does: restart the music analysis, clear the analyser's enabled flag
/// and set up the current music layer. The music lighting implements it; called on the worker.
class MusicStarter {
public:
    virtual ~MusicStarter() = default;
    virtual void RestartMusic() = 0;
};

} // namespace host
