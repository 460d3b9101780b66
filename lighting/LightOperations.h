// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/ChangeSink.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace store {
struct KeyColor;
struct LightSetting;
} // namespace store

namespace lighting {

/// The light panel's changes, without controls: each writes the light mode's row (or the Custom
/// mode's key colours) and then queues the task that sends it, the settings block or the key
/// colour table. Each setter changes the stored row of `mode` and does nothing (false) when the
/// store has no row for it. The light panel calls them, and so does whatever changes the lighting
/// from outside the window (its pages then get the refresh). UI thread.
class LightOperations {
public:
    /// The sink must outlive this object.
    LightOperations(host::ChangeSink& sink, host::ChangeOrigin origin) : m_sink(sink), m_origin(origin) {}

    /// Makes the mode current and sends it; Custom sends the settings first, then its colours, so
    /// that a keyboard in another effect switches to its per-key colours.
    bool SelectMode(int mode);
    /// The single colour (COLORREF) of a mode; sends the settings block.
    bool SetColor(int mode, uint32_t color);
    /// Brightness and speed store only a changed value (false when it is the stored one), so a
    /// slider drag sends no settings block for a step that changed nothing.
    bool SetBrightness(int mode, int brightness);
    bool SetSpeed(int mode, int speed);
    /// Colourful (the keyboard's own colours) or the single colour; sends the settings block.
    bool SetColorful(int mode, bool colorful);
    /// The direction (1 left or up, 0 right or down); Custom sends its colours, another mode the
    /// settings block.
    bool SetDirection(int mode, int direction);
    /// Replaces the Custom mode's per-key colours in one transaction and sends them.
    void SetKeyColors(const std::vector<store::KeyColor>& colors);

private:
    bool Change(int mode, const std::function<bool(store::LightSetting&)>& change, host::DeviceTask task);

    host::ChangeSink& m_sink;
    const host::ChangeOrigin m_origin;
};

} // namespace lighting
