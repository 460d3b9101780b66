// SPDX-License-Identifier: GPL-3.0-or-later
#include "music/MusicPageControls.h"

#include "host/MusicPageIds.h"
#include "music/MusicLayerRules.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MSlider.h"
#include "toolkit/keyboard/KeyboardCtrl.h"

namespace music {

using namespace host::music_page;

using namespace tessel;

namespace {

// The keyboard drawing is switched to music lighting once, at construction. When control kKeyboard
// is missing or is not a KeyboardCtrl, the result is null and ShowKeyColors does nothing.
tessel::KeyboardCtrl* KeyboardOf(MControl& page) {
    auto* keyboard = dynamic_cast<KeyboardCtrl*>(page.GetControl(kKeyboard));
    if (keyboard) {
        keyboard->SetKeyboardType(KEYBOARD_TYPE_MUSIC);
        keyboard->SetRGBMode(1);
    }
    return keyboard;
}

} // namespace

MusicPageControls::MusicPageControls(MControl& page, host::ChangeSink& sink, Visualizer& visualizer,
                                     int amplitudeMaximum)
    : m_page(page), m_keyboard(KeyboardOf(page)), m_controller(*this, sink, visualizer, amplitudeMaximum) {}

MControl* MusicPageControls::Control(int id) const {
    return m_page.GetControl(UINT(id));
}

void MusicPageControls::ClearItems(int listId) {
    // Every view method goes through dynamic_cast. A missing control, or one of another type,
    // makes setters do nothing and getters report no selection, false or 0.
    if (auto* list = dynamic_cast<MComboBox*>(Control(listId))) {
        list->DelAllItems();
    }
}

void MusicPageControls::AddItem(int listId, const std::u16string& text, int mode) {
    if (auto* list = dynamic_cast<MComboBox*>(Control(listId))) {
        list->AddItem(text, mode);
    }
}

bool MusicPageControls::SelectData(int listId, int mode) {
    auto* list = dynamic_cast<MComboBox*>(Control(listId));
    return list && list->SelectData(mode);
}

std::optional<int> MusicPageControls::GetSelectedData(int listId) const {
    auto* list = dynamic_cast<MComboBox*>(Control(listId));
    // GetCurSel below zero means no item is selected; that case yields no value rather than the
    // data of some item.
    if (!list || list->GetCurSel() < 0) {
        return std::nullopt;
    }
    return int(list->GetCurData());
}

void MusicPageControls::SetSliderMaximum(int id, int maximum) {
    if (auto* slider = dynamic_cast<MSlider*>(Control(id))) {
        slider->SetMaxProgress(maximum);
    }
}

void MusicPageControls::SetSliderValue(int id, int value) {
    if (auto* slider = dynamic_cast<MSlider*>(Control(id))) {
        slider->SetProgress(value);
    }
}

int MusicPageControls::GetSliderValue(int id) const {
    auto* slider = dynamic_cast<MSlider*>(Control(id));
    return slider ? slider->GetProgress() : 0;
}

void MusicPageControls::ShowKeyColors(const std::vector<device::KeyColorValue>& colors) {
    if (!m_keyboard) {
        return;
    }
    // A steady sound gives the same colours frame after frame; the drawing is rebuilt only when
    // a key's colour changed.
    if (colors == m_shownColors) {
        return;
    }
    // Only the keys listed are recoloured; keys missing from `colors` keep whatever colour they
    // had.
    for (const device::KeyColorValue& key : colors) {
        m_keyboard->SetKeyColor(key.keyCode, key.color);
    }
    // The vector is remembered before the repaint so the next identical frame returns early.
    m_shownColors = colors;
    m_keyboard->UpdateControl(1);
}

} // namespace music
