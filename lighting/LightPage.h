// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lighting/LightPanel.h"
#include "lighting/LightPanelView.h"

#include <memory>

namespace tessel {
class MControl;
class KeyboardCtrl;
} // namespace tessel

namespace lighting {

/// The LIGHT sub-page over its controls: finishes their set-up (the keyboard's lighting mode,
/// the fields, the preset colours, the radio group) and gives their notifications to the light
/// panel. The controls belong to the toolkit; the page only observes them. UI thread.
class LightPage : public LightPanelView, private LightKeyboard {
public:
    /// `page` holds the light panel's controls; it and the sink must outlive this object.
    LightPage(tessel::MControl& page, host::ChangeSink& sink);

    /// A routed notification; 0 when the page did nothing with it.
    long OnControlMessage(unsigned id, unsigned code, uintptr_t wParam, intptr_t lParam);
    /// The catalogue, the list in the current language and the current mode shown: after the full
    /// synchronisation, a factory reset and a language change.
    void RefreshLightModes() { m_panel.RefreshLightModes(); }
    LightPanel& GetPanel() { return m_panel; }

    // LightPanelView.
    void ClearModes() override;
    void AddMode(const std::u16string& text, int mode) override;
    bool SelectMode(int mode) override;
    std::optional<int> GetSelectedMode() const override;
    void SetShown(int id, bool shown) override;
    void SetEnabled(int id, bool enabled) override;
    void SetSliderValue(int id, int value) override;
    int GetSliderValue(int id) const override;
    void SetChecked(int id, bool checked) override;
    bool IsChecked(int id) const override;
    std::u16string GetFieldText(int id) const override;
    void SetFieldText(int id, const std::u16string& text) override;
    void Redraw(int id) override;
    LightKeyboard& GetKeyboard() override { return *this; }

private:
    // LightKeyboard, over the page's keyboard drawing.
    void EnableFrameSelect(bool on) override;
    void SetLightModeColor(bool colorful, uint32_t color) override;
    void SetKeyColor(uint32_t keyCode, uint32_t color) override;
    void SetAllSelectColor(uint32_t color) override;
    std::vector<LightKey> GetKeyItems() const override;
    void Redraw() override;

    void SetUpControls();
    tessel::MControl* Control(int id) const;

    tessel::MControl& m_page;
    tessel::KeyboardCtrl* m_keyboard = nullptr;
    LightPanel m_panel;
};

} // namespace lighting
