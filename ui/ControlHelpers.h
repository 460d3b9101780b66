// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/controls/MPanel.h"
#include "toolkit/core/MControlFont.h"
#include "toolkit/core/MDialog.h"

#include <string>
#include <vector>

// Small helpers the pages share to create their controls and to give them texts and images.
namespace ui {

/// Where a page creates its controls: a dialog (the window factory) or a panel (the panel
/// factory). Controls made here belong to the dialog's paint manager or to the panel.
class ControlMaker {
public:
    explicit ControlMaker(tessel::MDialog& dialog) : m_dialog(&dialog) {}
    explicit ControlMaker(tessel::MPanel& panel) : m_panel(&panel) {}

    /// A control of the class; null when the class is not built (logged).
    tessel::MControl* Control(const std::u16string& className, int id, const tessel::CRect& rect,
                              bool visible = true);
    /// The same in the area list, drawn beneath the controls.
    tessel::MControl* Area(const std::u16string& className, int id, const tessel::CRect& rect);

private:
    tessel::MControl* Logged(tessel::MControl* control, const std::u16string& className, int id);
    tessel::MDialog* m_dialog = nullptr;
    tessel::MPanel* m_panel = nullptr;
};

/// The control as one with a title and images; null for other controls.
tessel::MControlFont* AsFont(tessel::MControl* control);

/// Gives the control the four state images stem_n.png, stem_h.png, stem_p.png, stem_d.png.
void SetImageStem(tessel::MControl* control, const std::u16string& stem);
/// Gives the control the four state images by name.
void SetStateImages(tessel::MControl* control, const std::u16string& normal, const std::u16string& hover,
                    const std::u16string& down, const std::u16string& disabled);
/// Gives the control one image for all four states (a nine-grid frame that stretches).
inline void SetAllStateImages(tessel::MControl* control, const std::u16string& file) {
    SetStateImages(control, file, file, file, file);
}
/// Gives the control its strip image.
void SetImage(tessel::MControl* control, const std::u16string& file, int frames = 1);

/// The texts of the controls by language text id. Each binding sets its text at once and again
/// in the language of the moment when ApplyAll runs (after the language changed).
class TextBinder {
public:
    /// The control's title is the text with this id.
    void Title(tessel::MControl* control, int textId);
    /// The control's tooltip is the text with this id.
    void Tooltip(tessel::MControl* control, int textId);
    /// Sets every bound text again in the current language.
    void ApplyAll() const;

private:
    struct Binding {
        tessel::MControl* control;
        int textId;
        bool tooltip;
    };
    static void Apply(const Binding& binding);
    std::vector<Binding> m_bindings;
};

/// The width `text` takes in the control's own font (what its drawing measures); 0 for a control
/// without a title font. Layouts use it so that every language's texts fit their controls.
int TextWidth(tessel::MControl* control, const std::u16string& text);
/// The width of the control's title in its font.
int TitleWidth(tessel::MControl* control);
/// The width a combo box needs to show its widest item whole, and never less than `minimum`.
int ComboWidthFor(tessel::MControl* combo, int minimum);

/// A rectangle from left, top, width and height.
inline tessel::CRect RectOf(int left, int top, int width, int height) {
    return tessel::CRect{left, top, left + width, top + height};
}

/// True for a key-down of `key` sent to the window or to one of its children (a dialog's own
/// Enter or Escape, whichever of its fields has the focus).
bool IsOwnKeyDown(const tessel::MSG* msg, tessel::HWND hwnd, tessel::UINT key);

} // namespace ui
