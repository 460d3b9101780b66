// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/ChangeSink.h"
#include "lighting/LightOperations.h"
#include "lighting/LightPanelView.h"

#include <cstdint>
#include <functional>

namespace store {
class ProfileStore;
struct LightSetting;
} // namespace store

namespace lighting {

/// The light panel: the mode list and the parameters of the current light mode, and the per-key
/// colours of the Custom mode. Every change goes through the light operations: written to the
/// store first and then handed to the device worker as a task. UI thread only.
class LightPanel {
public:
    /// Both must outlive the panel.
    LightPanel(LightPanelView& view, host::ChangeSink& sink);

    /// Creates the catalogue if needed, refills the mode list in the current language and shows
    /// the stored current mode (Custom when none is current).
    void RefreshLightModes();
    /// Makes the mode selected in the list current in the store and adapts the panel to it.
    void ShowLightMode();
    /// Applies a colour: to the current mode, or in Custom mode to the selected keys.
    void SetLightColor(uint32_t color);

    /// A notification routed to the panel; true when it handled it.
    bool OnControlMessage(int id, int code, intptr_t wParam, intptr_t lParam);

    /// The mode the panel shows (1 until the list is first filled).
    int GetCurrentMode() const { return m_currentMode; }

private:
    void OnModeChosen();
    void OnColorField(int id);
    void OnColorChosen(uint32_t color);
    void OnSlider(int id);
    void OnColorful();
    void OnDirection(int id);
    /// Adapts the panel to a stored mode and makes it the panel's current one; false (nothing
    /// changed) when the store has no row for it.
    bool ShowMode(int mode);
    void ShowPerKeyColors();
    void SaveKeyColors();
    void RedrawParameters();

    LightPanelView& m_view;
    store::ProfileStore& m_store;
    LightOperations m_operations;
    int m_currentMode = 1;
};

} // namespace lighting
