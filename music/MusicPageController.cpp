// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/MusicPageController.h"

#include "host/MusicPageIds.h"
#include "model/LanguageTables.h"
#include "music/MusicLayerRules.h"
#include "music/Visualizer.h"
#include "store/ProfileStore.h"
#include "toolkit/core/MObject.h"

namespace music {

using namespace host::music_page;

namespace {

// What the controls show without a stored layer.
constexpr int kDefaultAmplitudeControl = 50;
constexpr int kDefaultBrightnessControl = 10;

template <size_t N>
void Fill(MusicPageView& view, int listId, const std::array<ColorModeChoice, N>& choices) {
    const std::optional<int> selected = view.GetSelectedData(listId);
    view.ClearItems(listId);
    for (const ColorModeChoice& choice : choices) {
        view.AddItem(listId, model::GetText(choice.textId), choice.mode);
    }
    view.SelectData(listId, selected.value_or(choices.front().mode));
}

} // namespace

MusicPageController::MusicPageController(MusicPageView& view, store::ProfileStore& store,
                                         Visualizer& visualizer, int amplitudeMaximum)
    : m_view(view), m_store(store), m_visualizer(visualizer),
      m_amplitudeMaximum(AmplitudeMaximum(amplitudeMaximum)) {
    m_view.SetSliderMaximum(kAmplitudeSlider, m_amplitudeMaximum);
    m_view.SetSliderMaximum(kBackgroundBrightnessSlider, 100);
    FillLists();
}

void MusicPageController::FillLists() {
    Fill(m_view, kBarModeList, BarModeChoices());
    Fill(m_view, kBackgroundModeList, BackgroundModeChoices());
}

void MusicPageController::LoadLayer() {
    store::MusicLayer layer;
    if (!m_store.GetMusicLayer(m_store.GetCurrentMusicLayerId(), layer)) {
        m_view.SelectData(kBarModeList, BarModeChoices().front().mode);
        m_view.SelectData(kBackgroundModeList, BackgroundModeChoices().front().mode);
        m_view.SetSliderValue(kAmplitudeSlider, kDefaultAmplitudeControl);
        m_view.SetSliderValue(kBackgroundBrightnessSlider, kDefaultBrightnessControl);
        m_shown = {};
        m_shown.foremode = -1; // anything chosen is a change
        return;
    }
    m_shown = SanitizeLayer(layer, m_amplitudeMaximum);
    m_view.SelectData(kBarModeList, m_shown.foremode);
    m_view.SelectData(kBackgroundModeList, m_shown.backmode);
    m_view.SetSliderValue(kAmplitudeSlider, m_shown.fore_amplitude / kAmplitudeStep);
    m_view.SetSliderValue(kBackgroundBrightnessSlider, m_shown.backb_right);
}

bool MusicPageController::OnControlMessage(int id, int code, intptr_t /*wParam*/, intptr_t /*lParam*/) {
    using namespace tessel;
    store::MusicLayer changed = m_shown;
    switch (id) {
    case kBarModeList:
    case kBackgroundModeList: {
        if (code != NM_CLICKED) {
            return false;
        }
        const std::optional<int> mode = m_view.GetSelectedData(id);
        if (!mode) {
            return true;
        }
        (id == kBarModeList ? changed.foremode : changed.backmode) = *mode;
        break;
    }
    case kAmplitudeSlider:
    case kBackgroundBrightnessSlider:
        // Drag and wheel steps report scrolls, the release a click; each stores only a change.
        if (code != NM_CLICKED && code != NM_SCROLLED) {
            return false;
        }
        if (id == kAmplitudeSlider) {
            changed.fore_amplitude = m_view.GetSliderValue(id) * kAmplitudeStep;
        } else {
            changed.backb_right = m_view.GetSliderValue(id);
        }
        break;
    default:
        return false;
    }
    Change(changed);
    return true;
}

void MusicPageController::Change(const store::MusicLayer& changed) {
    if (changed.foremode == m_shown.foremode && changed.backmode == m_shown.backmode &&
        changed.fore_amplitude == m_shown.fore_amplitude && changed.backb_right == m_shown.backb_right) {
        return;
    }
    // Only the changed value goes to the analyser and the store: a layer missing from the store
    // leaves the analyser's other values as they were.
    if (changed.foremode != m_shown.foremode) {
        m_visualizer.SetBarMode(changed.foremode);
    }
    if (changed.backmode != m_shown.backmode) {
        m_visualizer.SetBackgroundMode(changed.backmode);
    }
    if (changed.fore_amplitude != m_shown.fore_amplitude) {
        m_visualizer.SetGain(float(changed.fore_amplitude));
    }
    if (changed.backb_right != m_shown.backb_right) {
        m_visualizer.SetBackgroundBrightness(changed.backb_right);
    }
    m_shown = changed;

    store::MusicLayer layer;
    const int id = m_store.GetCurrentMusicLayerId();
    if (!m_store.GetMusicLayer(id, layer)) {
        return;
    }
    layer.foremode = changed.foremode;
    layer.backmode = changed.backmode;
    layer.fore_amplitude = changed.fore_amplitude;
    layer.backb_right = changed.backb_right;
    m_store.UpdateMusicLayer(id, layer); // failures are not reported
}

} // namespace music
