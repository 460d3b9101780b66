// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/LightPage.h"

#include "lighting/LightCatalogue.h"
#include "lighting/LightPanelRules.h"
#include "toolkit/controls/CCheckButton.h"
#include "toolkit/controls/CColorButton.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MSlider.h"
#include "toolkit/keyboard/KeyboardCtrl.h"

namespace lighting {

using namespace host::light_page;

using namespace tessel;

namespace {

// The preset colour buttons share one group name and the direction buttons another.
constexpr char16_t kPresetGroup[] = u"IDC_LIGHT_STC_DEFAULTCOLOR";
constexpr char16_t kDirectionGroup[] = u"GROUP_LIGHT_DIRECTION";
// A COLORREF whose three bytes are equal, so the red and blue order makes no difference.
constexpr COLORREF kFieldBackground = 0x232323;

} // namespace

// The keyboard control may be missing or of another type, which leaves m_keyboard null; every
// keyboard method below checks it and otherwise does nothing.
LightPage::LightPage(MControl& page, host::ChangeSink& sink)
    : m_page(page), m_keyboard(dynamic_cast<KeyboardCtrl*>(page.GetControl(kKeyboard))),
      m_panel(*this, sink) {
    SetUpControls();
}

MControl* LightPage::Control(int id) const {
    return m_page.GetControl(UINT(id));
}

void LightPage::SetUpControls() {
    if (m_keyboard) {
        // Puts the keyboard into its light layout with RGB colouring; this runs in the constructor
        // body, after m_panel has been constructed.
        m_keyboard->SetKeyboardType(KEYBOARD_TYPE_LIGHT);
        m_keyboard->SetRGBMode(1);
    }
    // The red, green and blue fields accept digits only, at most three, which is enough for 0 to
    // 255.
    for (int id = kRedField; id <= kBlueField; ++id) {
        if (auto* field = dynamic_cast<MEdit*>(Control(id))) {
            field->SetNumberOnly(1);
            field->SetLimitText(3);
            field->SetEditBKColor(kFieldBackground);
        }
    }
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        if (auto* button = dynamic_cast<CColorButton*>(Control(id))) {
            // The loop keeps id within kFirstPreset..kLastPreset, so PresetColor returns a value
            // here.
            button->SetColor(*PresetColor(id));
            button->SetGroupName(kPresetGroup);
        }
    }
    for (int id = kDirectionLeft; id <= kDirectionDown; ++id) {
        if (auto* button = dynamic_cast<CCheckButton*>(Control(id))) {
            button->SetGroupName(kDirectionGroup);
        }
    }
}

long LightPage::OnControlMessage(unsigned id, unsigned code, uintptr_t wParam, intptr_t lParam) {
    // Passes the message on to the panel with the ids narrowed to int, and returns 1 when the
    // panel returns true, otherwise 0.
    return m_panel.OnControlMessage(int(id), int(code), intptr_t(wParam), lParam) ? 1 : 0;
}

// ---- LightPanelView ----------------------------------------------------------------------------

void LightPage::ClearModes() {
    if (auto* list = dynamic_cast<MComboBox*>(Control(kModeList))) {
        list->DelAllItems();
    }
}

void LightPage::AddMode(const std::u16string& text, int mode) {
    if (auto* list = dynamic_cast<MComboBox*>(Control(kModeList))) {
        list->AddItem(text, mode);
    }
}

bool LightPage::SelectMode(int mode) {
    auto* list = dynamic_cast<MComboBox*>(Control(kModeList));
    // False when the list is missing or SelectData fails.
    return list && list->SelectData(mode);
}

std::optional<int> LightPage::GetSelectedMode() const {
    auto* list = dynamic_cast<MComboBox*>(Control(kModeList));
    // With no list, or no selection (a negative index), the result is nothing, so the data of an
    // item that is not there is never read.
    if (!list || list->GetCurSel() < 0) {
        return std::nullopt;
    }
    // The item's data is the mode number that AddMode stored with it.
    return int(list->GetCurData());
}

void LightPage::SetShown(int id, bool shown) {
    if (MControl* control = Control(id)) {
        control->SetVisible(shown ? 1 : 0);
    }
}

void LightPage::SetEnabled(int id, bool enabled) {
    if (MControl* control = Control(id)) {
        control->SetEnabled(enabled ? 1 : 0);
    }
}

void LightPage::SetSliderValue(int id, int value) {
    if (auto* slider = dynamic_cast<MSlider*>(Control(id))) {
        slider->SetProgress(value);
    }
}

int LightPage::GetSliderValue(int id) const {
    auto* slider = dynamic_cast<MSlider*>(Control(id));
    // A missing slider reads as 0, just as a missing check button reads as unchecked and a missing
    // field as empty text.
    return slider ? slider->GetProgress() : 0;
}

void LightPage::SetChecked(int id, bool checked) {
    if (auto* button = dynamic_cast<CCheckButton*>(Control(id))) {
        button->SetCheck(checked ? 1 : 0);
    }
}

bool LightPage::IsChecked(int id) const {
    auto* button = dynamic_cast<CCheckButton*>(Control(id));
    return button && button->GetCheck();
}

std::u16string LightPage::GetFieldText(int id) const {
    auto* field = dynamic_cast<MEdit*>(Control(id));
    return field ? field->GetEditText() : std::u16string();
}

void LightPage::SetFieldText(int id, const std::u16string& text) {
    // The title goes into an open editor as well; the edit reports no change for it, so a
    // rewrite is never taken for a keystroke.
    if (auto* field = dynamic_cast<MEdit*>(Control(id))) {
        field->SetTitle(text);
    }
}

void LightPage::Redraw(int id) {
    if (MControl* control = Control(id)) {
        // Repaints through UpdateControl(1); the overload without an id does the same for the
        // keyboard control.
        control->UpdateControl(1);
    }
}

// ---- LightKeyboard -----------------------------------------------------------------------------

void LightPage::EnableFrameSelect(bool on) {
    if (m_keyboard) {
        m_keyboard->EnableFrameSelect(on ? 1 : 0);
    }
}

void LightPage::SetLightModeColor(bool colorful, uint32_t color) {
    if (m_keyboard) {
        // The bool becomes the control's 1 or 0 flag; the colour is passed on unchanged.
        m_keyboard->SetLightModeColor(colorful ? 1 : 0, color);
    }
}

void LightPage::SetKeyColor(uint32_t keyCode, uint32_t color) {
    if (m_keyboard) {
        m_keyboard->SetKeyColor(keyCode, color);
    }
}

void LightPage::SetAllSelectColor(uint32_t color) {
    if (m_keyboard) {
        m_keyboard->SetAllSelectColor(color);
    }
}

// Copies each key's code and colour out of the control into LightKey values; without a keyboard
// the list is empty.
std::vector<LightKey> LightPage::GetKeyItems() const {
    std::vector<LightKey> keys;
    if (!m_keyboard) {
        return keys;
    }
    for (const KEY_INFO* key : m_keyboard->GetKeyItems()) {
        keys.push_back({key->keyCode, key->color});
    }
    return keys;
}

void LightPage::Redraw() {
    if (m_keyboard) {
        m_keyboard->UpdateControl(1);
    }
}

} // namespace lighting
