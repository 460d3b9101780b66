// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the light panel's handlers need of its controls. The toolkit's controls implement it in
// the program; tests give a plain object with the same behaviour.
namespace lighting {

/// One key of a keyboard drawing as the per-key colours see it.
struct LightKey {
    uint32_t keyCode = 0;
    uint32_t color = 0; ///< COLORREF, 0 = off
};

/// The light panel's keyboard drawing.
class LightKeyboard {
public:
    virtual ~LightKeyboard() = default;
    /// Frame selection on or off (checks by a dragged frame).
    virtual void EnableFrameSelect(bool on) = 0;
    /// Colours every key: the drawing's colourful layout when `colorful`, else `color`; repaints.
    virtual void SetLightModeColor(bool colorful, uint32_t color) = 0;
    /// The colour of the first key with this code (no repaint); unknown codes do nothing.
    virtual void SetKeyColor(uint32_t keyCode, uint32_t color) = 0;
    /// Gives the colour to the current key and every checked key, then repaints.
    virtual void SetAllSelectColor(uint32_t color) = 0;
    /// Every key in the drawing's order with its colour.
    virtual std::vector<LightKey> GetKeyItems() const = 0;
    /// Repaints the drawing.
    virtual void Redraw() = 0;
};

/// The light panel's controls, by control id (LightControl).
class LightPanelView {
public:
    virtual ~LightPanelView() = default;

    // The mode list (91); each item carries its mode number.
    virtual void ClearModes() = 0;
    virtual void AddMode(const std::u16string& text, int mode) = 0;
    /// Selects the item with this mode; false when none has it (the selection is left as it was).
    virtual bool SelectMode(int mode) = 0;
    /// The mode of the selected item, or nothing without a selection.
    virtual std::optional<int> GetSelectedMode() const = 0;

    virtual void SetShown(int id, bool shown) = 0;
    virtual void SetEnabled(int id, bool enabled) = 0;
    /// Sliders 118 and 120.
    virtual void SetSliderValue(int id, int value) = 0;
    virtual int GetSliderValue(int id) const = 0;
    /// The colourful box and the direction buttons.
    virtual void SetChecked(int id, bool checked) = 0;
    virtual bool IsChecked(int id) const = 0;
    /// The red, green and blue fields: their live text (an open editor's content) and a rewrite
    /// that also shows in an open editor without reporting a change.
    virtual std::u16string GetFieldText(int id) const = 0;
    virtual void SetFieldText(int id, const std::u16string& text) = 0;
    /// Repaints one control.
    virtual void Redraw(int id) = 0;

    virtual LightKeyboard& GetKeyboard() = 0;
};

} // namespace lighting
