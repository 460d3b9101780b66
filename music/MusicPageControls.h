// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "music/MusicPageController.h"

namespace tessel {
class MControl;
class KeyboardCtrl;
} // namespace tessel

namespace music {

/// The MUSIC page over its controls (the keyboard drawing 64, the lists 157 and 161, the sliders
/// 159 and 163): sets the drawing to music lighting, fills the lists and gives the notifications
/// to the page's handlers. The controls belong to the toolkit; this object only observes them.
/// UI thread.
class MusicPageControls : public MusicPageView {
public:
    /// `page` holds the controls; it, the sink and the analyser must outlive this object.
    MusicPageControls(tessel::MControl& page, host::ChangeSink& sink, Visualizer& visualizer,
                      int amplitudeMaximum);

    MusicPageController& GetController() { return m_controller; }

    // MusicPageView.
    void ClearItems(int listId) override;
    void AddItem(int listId, const std::u16string& text, int mode) override;
    bool SelectData(int listId, int mode) override;
    std::optional<int> GetSelectedData(int listId) const override;
    void SetSliderMaximum(int id, int maximum) override;
    void SetSliderValue(int id, int value) override;
    int GetSliderValue(int id) const override;
    void ShowKeyColors(const std::vector<device::KeyColorValue>& colors) override;

private:
    tessel::MControl* Control(int id) const;

    tessel::MControl& m_page;
    tessel::KeyboardCtrl* m_keyboard = nullptr;
    MusicPageController m_controller;
    std::vector<device::KeyColorValue> m_shownColors; ///< what the drawing shows
};

} // namespace music
