// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/LightPanel.h"

#include "lighting/LightCatalogue.h"
#include "lighting/LightPanelRules.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"
#include "toolkit/core/MObject.h"

#include <string>

namespace lighting {

using namespace host::light_page;

namespace {

// The colour group: the wheel, the three fields and the sixteen presets (the R, G, B labels are
// shown and hidden with it but never disabled).
void ShowColorGroup(LightPanelView& view, bool shown) {
    // The loops assume the control ids run without gaps from the wheel to the blue field and from
    // the first preset to the last.
    for (int id = kColorWheel; id <= kBlueField; ++id) {
        view.SetShown(id, shown);
    }
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        view.SetShown(id, shown);
    }
}

// The wheel is set on its own and the field loop starts at the red field, so the ids between the
// wheel and the red field keep their enabled state.
void EnableColorGroup(LightPanelView& view, bool enabled) {
    view.SetEnabled(kColorWheel, enabled);
    for (int id = kRedField; id <= kBlueField; ++id) {
        view.SetEnabled(id, enabled);
    }
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        view.SetEnabled(id, enabled);
    }
}

} // namespace

// The store is the sink's own, and the operations are built over the same sink with the Page
// origin.
LightPanel::LightPanel(LightPanelView& view, host::ChangeSink& sink)
    : m_view(view), m_store(sink.GetStore()), m_operations(sink, host::ChangeOrigin::Page) {}

void LightPanel::RefreshLightModes() {
    m_view.ClearModes();
    // The catalogue is seeded before the rows are listed, so an empty store still fills the list.
    SeedLightModes(m_store);
    std::vector<store::LightSetting> rows;
    m_store.ListLightSettings(rows);
    for (const store::LightSetting& row : rows) {
        // The row's reserved field is used as the text key for the current language.
        m_view.AddMode(model::GetText(row.reserved), row.mode);
    }
    // No current row (an outside edit): Custom.
    m_currentMode = m_store.GetCurrentLightMode();
    // The value read is written back, so the store names the mode the list is about to show,
    // including the Custom fallback.
    m_store.SetCurrentLightModeId(m_currentMode);
    // If no item carries this mode, the selection stays as it was, and ShowLightMode works from
    // that selection.
    m_view.SelectMode(m_currentMode);
    ShowLightMode();
}

void LightPanel::ShowLightMode() {
    // This follows the list's selection, not m_currentMode. The store's current mode changes only
    // when the store has a row for the selected mode. The parameters are repainted in either case.
    const std::optional<int> selected = m_view.GetSelectedMode();
    if (selected && ShowMode(*selected)) {
        m_store.SetCurrentLightMode(*selected);
    }
    RedrawParameters();
}

bool LightPanel::ShowMode(int mode) {
    store::LightSetting row;
    if (!m_store.GetLightSetting(mode, row)) {
        return false;
    }
    // LayoutFor takes every decision from the row's feature bits; the rest of this method only
    // applies the layout to the controls.
    const LightPanelLayout layout = LayoutFor(row);

    m_view.SetEnabled(kBrightnessSlider, layout.brightnessEnabled);
    // The value is written even when the slider is disabled, and the layout gives 0 in that case.
    m_view.SetSliderValue(kBrightnessSlider, layout.brightness);

    m_view.SetShown(kSpeedLabel, layout.speedShown);
    m_view.SetShown(kSpeedSlider, layout.speedShown);
    m_view.SetSliderValue(kSpeedSlider, layout.speed);

    const bool leftRight = layout.directions == DirectionButtons::LeftRight;
    const bool upDown = layout.directions == DirectionButtons::UpDown;
    m_view.SetShown(kDirectionLabel, leftRight || upDown);
    m_view.SetShown(kDirectionLeft, leftRight);
    m_view.SetShown(kDirectionRight, leftRight);
    m_view.SetShown(kDirectionUp, upDown);
    m_view.SetShown(kDirectionDown, upDown);
    // The buttons show the stored direction, so a click on the lit one changes nothing.
    for (int id = kDirectionLeft; id <= kDirectionDown; ++id) {
        // Without direction buttons, checkedDirection is 0, so every button is unchecked.
        m_view.SetChecked(id, id == layout.checkedDirection);
    }

    m_view.SetShown(kColorfulLabel, layout.colorfulShown);
    m_view.SetShown(kColorfulBox, layout.colorfulShown);
    if (layout.colorfulShown) {
        // A hidden box keeps whatever check it had.
        m_view.SetChecked(kColorfulBox, layout.colorfulChecked);
    }

    m_view.GetKeyboard().SetLightModeColor(layout.colorful, layout.color);

    ShowColorGroup(m_view, layout.colorGroupShown);
    if (layout.colorGroupShown) {
        EnableColorGroup(m_view, layout.colorGroupEnabled);
    }

    // This is set before ShowPerKeyColors, which lists the key colours of m_currentMode.
    m_currentMode = mode;
    if (layout.perKey) {
        ShowPerKeyColors();
    } else {
        m_view.GetKeyboard().EnableFrameSelect(false);
    }
    return true;
}

void LightPanel::ShowPerKeyColors() {
    LightKeyboard& keyboard = m_view.GetKeyboard();
    keyboard.EnableFrameSelect(true);
    // Every key is first set to colour 0 (off), so only the stored keys end up lit. SetKeyColor
    // does not repaint, so a single Redraw follows the loop.
    keyboard.SetLightModeColor(false, 0);
    std::vector<store::KeyColor> colors;
    m_store.ListKeyColors(m_currentMode, colors);
    for (const store::KeyColor& color : colors) {
        keyboard.SetKeyColor(uint32_t(color.key_code), uint32_t(color.key_rgb));
    }
    keyboard.Redraw();
}

void LightPanel::RedrawParameters() {
    // Only the brightness, speed and direction controls are repainted here; the colourful box and
    // the colour group are not.
    for (int id : {kBrightnessLabel, kBrightnessSlider, kSpeedLabel, kSpeedSlider, kDirectionLabel,
                   kDirectionLeft, kDirectionRight, kDirectionUp, kDirectionDown}) {
        m_view.Redraw(id);
    }
}

bool LightPanel::OnControlMessage(int id, int code, intptr_t /*wParam*/, intptr_t lParam) {
    using namespace tessel;
    // A false return tells the caller the notification was not handled, including a known id with
    // another code.
    switch (id) {
    case kModeList:
        if (code != NM_CLICKED) {
            return false;
        }
        OnModeChosen();
        return true;
    case kColorWheel:
        if (code != NM_COLORPICKED) {
            return false;
        }
        // Only the low 24 bits, the COLORREF, are kept.
        OnColorChosen(uint32_t(lParam) & 0xFFFFFF);
        return true;
    case kRedField:
    case kGreenField:
    case kBlueField:
        if (code != NM_TEXTCHANGED) {
            return false;
        }
        OnColorField(id);
        return true;
    case kColorfulBox:
        if (code != NM_CLICKED) {
            return false;
        }
        OnColorful();
        return true;
    case kBrightnessSlider:
    case kSpeedSlider:
        // A drag step and a wheel step report a scroll, the release a click; each writes only
        // what changed.
        if (code != NM_CLICKED && code != NM_SCROLLED) {
            return false;
        }
        OnSlider(id);
        return true;
    case kDirectionLeft:
    case kDirectionRight:
    case kDirectionUp:
    case kDirectionDown:
        if (code != NM_CLICKED) {
            return false;
        }
        OnDirection(id);
        return true;
    default:
        // PresetColor gives a value only for the preset ids, so any other id falls through to
        // false.
        if (const std::optional<uint32_t> preset = PresetColor(id); preset && code == NM_CLICKED) {
            OnColorChosen(*preset);
            return true;
        }
        return false;
    }
}

void LightPanel::OnModeChosen() {
    const std::optional<int> selected = m_view.GetSelectedMode();
    // This matches ShowLightMode, except that the change goes through the operations instead of
    // being written straight to the store.
    if (selected && ShowMode(*selected)) {
        m_operations.SelectMode(*selected);
    }
    RedrawParameters();
}

void LightPanel::OnColorChosen(uint32_t color) {
    // For example, 0x00336699 gives red 153, green 102 and blue 51. Field ids are reached as
    // kRedField plus an offset, so the red, green and blue fields must be consecutive.
    // SetFieldText reports no change, so this does not come back through OnColorField.
    const int components[3] = {int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)};
    for (int i = 0; i < 3; ++i) {
        const std::string text = std::to_string(components[i]);
        m_view.SetFieldText(kRedField + i, std::u16string(text.begin(), text.end()));
    }
    SetLightColor(color);
}

void LightPanel::OnColorField(int id) {
    // Only the field that was typed into is rewritten, and only when its number was out of range:
    // "300" becomes "255", while "" stays as it is.
    const ColorFieldValue typed = ReadColorField(m_view.GetFieldText(id));
    if (typed.rewrite) {
        const std::string text = std::to_string(typed.value);
        m_view.SetFieldText(id, std::u16string(text.begin(), text.end()));
    }
    // All three fields are read again, so the colour always matches what the fields show.
    const int red = ReadColorField(m_view.GetFieldText(kRedField)).value;
    const int green = ReadColorField(m_view.GetFieldText(kGreenField)).value;
    const int blue = ReadColorField(m_view.GetFieldText(kBlueField)).value;
    SetLightColor(ColorOf(red, green, blue));
}

void LightPanel::SetLightColor(uint32_t color) {
    // In Custom mode the colour goes to the current key and the checked keys, and every key is
    // then saved.
    if (m_currentMode == kCustomMode) {
        m_view.GetKeyboard().SetAllSelectColor(color);
        SaveKeyColors();
        return;
    }
    // The drawing is repainted in the plain colour only when the operation accepts the change.
    if (m_operations.SetColor(m_currentMode, color)) {
        m_view.GetKeyboard().SetLightModeColor(false, color);
    }
}

void LightPanel::SaveKeyColors() {
    std::vector<store::KeyColor> rows;
    // Every key of the drawing is written, not only the changed ones, all under profile 1 and the
    // Custom mode.
    for (const LightKey& key : m_view.GetKeyboard().GetKeyItems()) {
        store::KeyColor row;
        row.profile = 1;
        row.light_id = kCustomMode;
        row.key_code = int(key.keyCode);
        row.key_rgb = int(key.color);
        rows.push_back(row);
    }
    m_operations.SetKeyColors(rows);
}

void LightPanel::OnSlider(int id) {
    // Each scroll step and each release writes the slider's current value for the current mode.
    const int value = m_view.GetSliderValue(id);
    if (id == kBrightnessSlider) {
        m_operations.SetBrightness(m_currentMode, value);
    } else {
        m_operations.SetSpeed(m_currentMode, value);
    }
}

void LightPanel::OnColorful() {
    const bool checked = m_view.IsChecked(kColorfulBox);
    // When the operation refuses, the other controls and the drawing are left untouched.
    if (!m_operations.SetColorful(m_currentMode, checked)) {
        return;
    }
    store::LightSetting row;
    m_store.GetLightSetting(m_currentMode, row);
    // The colour group is enabled only while colourful is off, the same rule that LayoutFor
    // applies to colorGroupEnabled.
    EnableColorGroup(m_view, !checked);
    m_view.GetKeyboard().SetLightModeColor(checked, uint32_t(row.color_value) & 0xFFFFFF);
}

void LightPanel::OnDirection(int id) {
    // The value is 1 for left and up, and 0 for right and down.
    m_operations.SetDirection(m_currentMode, DirectionOfButton(id));
}

} // namespace lighting
