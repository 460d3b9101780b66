// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ControlHelpers.h"

#include "base/Log.h"
#include "base/Utf.h"
#include "model/LanguageTables.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/draw/Graphics.h"

#include <algorithm>

namespace ui {

using namespace tessel;

// Only one of m_dialog and m_panel is ever set, by whichever constructor ran, so the dialog's
// factory is used when there is one and the panel's otherwise; `visible` reaches the factory as 1
// or 0.
MControl* ControlMaker::Control(const std::u16string& className, int id, const CRect& rect, bool visible) {
    MControl* control = m_dialog ? m_dialog->CreateControl(className, UINT(id), rect, u"", visible ? 1 : 0, 1)
                                 : m_panel->CreateControl(className, UINT(id), rect, u"", visible ? 1 : 0, 1);
    return Logged(control, className, id);
}

MControl* ControlMaker::Area(const std::u16string& className, int id, const CRect& rect) {
    MControl* control = m_dialog ? m_dialog->CreateArea(className, UINT(id), rect, u"", 1, 1)
                                 : m_panel->CreateArea(className, UINT(id), rect, u"", 1, 1);
    return Logged(control, className, id);
}

// Passes the control through unchanged. A null result is only logged, with its id and class, so
// callers still get null and must check it.
MControl* ControlMaker::Logged(MControl* control, const std::u16string& className, int id) {
    if (!control) {
        base::LogWarning("window", "control " + std::to_string(id) + " of class " + base::ToUtf8(className) +
                                       " could not be created");
    }
    return control;
}

MControlFont* AsFont(MControl* control) {
    return dynamic_cast<MControlFont*>(control);
}

// Returns 0 without measuring when the control has no title font or the text is empty; otherwise
// it measures in that control's own GDI font, so the result follows that font's size and style.
int TextWidth(MControl* control, const std::u16string& text) {
    MControlFont* font = AsFont(control);
    if (!font || text.empty()) {
        return 0;
    }
    return Graphics::Measure(text, font->GetGDIFont()).width;
}

int TitleWidth(MControl* control) {
    MControlFont* font = AsFont(control);
    return font ? TextWidth(control, font->GetTitle()) : 0;
}

// Any control that is not an MComboBox gets `minimum` back. Example: combo 120 wide with a text
// rect 96 wide gives insets of 24; a widest item of 80 gives 80 + 24 + 1 = 105, and a minimum of
// 150 then wins.
int ComboWidthFor(MControl* control, int minimum) {
    auto* combo = dynamic_cast<MComboBox*>(control);
    if (!combo) {
        return minimum;
    }
    // The field's text box is the combo less its insets; one pixel more for rounding.
    const int insets = combo->GetRect().Width() - combo->GetTextRect().Width();
    int widest = 0;
    for (int i = 0; i < combo->GetItemCount(); ++i) {
        widest = std::max(widest, TextWidth(combo, combo->GetItemText(i)));
    }
    return std::max(minimum, widest + insets + 1);
}

// Example: stem "sysbtn_close" gives sysbtn_close_n.png, _h, _p and _d, passed in the order
// normal, hover, down, disabled.
void SetImageStem(MControl* control, const std::u16string& stem) {
    SetStateImages(control, stem + u"_n.png", stem + u"_h.png", stem + u"_p.png", stem + u"_d.png");
}

void SetStateImages(MControl* control, const std::u16string& normal, const std::u16string& hover,
                    const std::u16string& down, const std::u16string& disabled) {
    if (MControlFont* font = AsFont(control)) {
        font->SetNormalImage(normal);
        font->SetHoverImage(hover);
        font->SetDownImage(down);
        font->SetDisableImage(disabled);
    }
}

void SetImage(MControl* control, const std::u16string& file, int frames) {
    if (MControlFont* font = AsFont(control)) {
        font->SetImage(file, frames);
    }
}

// A null control is never bound, so ApplyAll never meets one. The binding is applied at once, and
// again on every later ApplyAll.
void TextBinder::Title(MControl* control, int textId) {
    if (!control) {
        return;
    }
    m_bindings.push_back({control, textId, false});
    Apply(m_bindings.back());
}

void TextBinder::Tooltip(MControl* control, int textId) {
    if (!control) {
        return;
    }
    m_bindings.push_back({control, textId, true});
    Apply(m_bindings.back());
}

void TextBinder::ApplyAll() const {
    for (const Binding& binding : m_bindings) {
        Apply(binding);
    }
}

// Fetches the text on each call, so it is always in the language current at that moment. Tooltips
// work on any control; titles are set only on controls with a title font, and others are skipped
// without a word.
void TextBinder::Apply(const Binding& binding) {
    const std::u16string text = model::GetText(binding.textId);
    if (binding.tooltip) {
        binding.control->SetTooltip(text.c_str());
        return;
    }
    if (MControlFont* font = AsFont(binding.control)) {
        font->SetTitle(text);
    }
}

// Walks from the message's target window up through its parents, so a key sent to `hwnd` itself or
// to any window nested under it matches. A null message, another message or another key gives
// false.
bool IsOwnKeyDown(const tessel::MSG* msg, tessel::HWND hwnd, tessel::UINT key) {
    if (!msg || msg->message != tessel::WM_KEYDOWN || msg->wParam != key) {
        return false;
    }
    for (tessel::HWND window = msg->hwnd; window; window = tessel::GetParent(window)) {
        if (window == hwnd) {
            return true;
        }
    }
    return false;
}

} // namespace ui
