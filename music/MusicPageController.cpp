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

// Fill reads the selected mode before clearing the list, so after the refill the same mode is
// selected again; an empty list selection falls back to the first choice.
template <size_t N>
void Fill(MusicPageView& view, int listId, const std::array<ColorModeChoice, N>& choices) {
    const std::optional<int> selected = view.GetSelectedData(listId);
    view.ClearItems(listId);
    for (const ColorModeChoice& choice : choices) {
        view.AddItem(listId, model::GetText(choice.textId), choice.mode);
    }
    // If the old mode is not among the new choices, SelectData is asked for it anyway and its
    // result is ignored.
    view.SelectData(listId, selected.value_or(choices.front().mode));
}

} // namespace

// The view calls in this body need `view` ready to take them. MusicPageControls passes itself
// before it has finished being built, which works because its page member comes first.
MusicPageController::MusicPageController(MusicPageView& view, host::ChangeSink& sink, Visualizer& visualizer,
                                         int amplitudeMaximum)
    : m_view(view), m_store(sink.GetStore()), m_operations(sink, visualizer, host::ChangeOrigin::Page),
      m_amplitudeMaximum(AmplitudeMaximum(amplitudeMaximum)) {
    // The amplitude slider counts steps of kAmplitudeStep, so its maximum is the sanitised maximum
    // and each position v stands for fore_amplitude v × kAmplitudeStep.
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
    // A missing current layer leaves the controls at the first choices and the default slider
    // positions.
    if (!m_store.GetMusicLayer(m_store.GetCurrentMusicLayerId(), layer)) {
        m_view.SelectData(kBarModeList, BarModeChoices().front().mode);
        m_view.SelectData(kBackgroundModeList, BackgroundModeChoices().front().mode);
        m_view.SetSliderValue(kAmplitudeSlider, kDefaultAmplitudeControl);
        m_view.SetSliderValue(kBackgroundBrightnessSlider, kDefaultBrightnessControl);
        m_shown = {};
        m_shown.foremode = -1; // anything chosen is a change
        return;
    }
    // The sanitised layer, not the stored one, becomes m_shown, so later comparisons in Change run
    // against the values the controls actually show.
    m_shown = SanitizeLayer(layer, m_amplitudeMaximum);
    m_view.SelectData(kBarModeList, m_shown.foremode);
    m_view.SelectData(kBackgroundModeList, m_shown.backmode);
    // Dividing by the step turns the stored amplitude back into a slider position.
    m_view.SetSliderValue(kAmplitudeSlider, m_shown.fore_amplitude / kAmplitudeStep);
    m_view.SetSliderValue(kBackgroundBrightnessSlider, m_shown.backb_right);
}

bool MusicPageController::OnControlMessage(int id, int code, intptr_t /*wParam*/, intptr_t /*lParam*/) {
    using namespace tessel;
    // Each handler edits a copy of the shown layer; only Change decides whether it replaces
    // m_shown.
    store::MusicLayer changed = m_shown;
    switch (id) {
    case kBarModeList:
    case kBackgroundModeList: {
        // Lists react only to a click. Other notifications are left unhandled so the caller can
        // route them elsewhere.
        if (code != NM_CLICKED) {
            return false;
        }
        const std::optional<int> mode = m_view.GetSelectedData(id);
        // With nothing selected the notification counts as handled but changes nothing.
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
    // A repeated notification with an unchanged value reaches Change. There ChangeLayer finds no
    // difference, so nothing is written.
    Change(changed);
    return true;
}

void MusicPageController::Change(const store::MusicLayer& changed) {
    // m_shown moves only when ChangeLayer reported a difference.
    if (m_operations.ChangeLayer(m_shown, changed)) {
        m_shown = changed;
    }
}

} // namespace music
