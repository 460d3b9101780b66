// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/CCheckButton.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/VirtualKeys.h"

#include <algorithm>

namespace tessel {

namespace {

// Creator shared by the three button kinds that keep a title, passing it to their constructors.
template <typename T>
std::unique_ptr<MControl> MakeTitled(MObject* parent, UINT id, const CRect& rect, const char16_t* title,
                                     BOOL visible, BOOL enabled) {
    return std::make_unique<T>(parent, id, rect, title, visible, enabled);
}

// The registrations are chained with &&, so a refused name stops those after it. CSwitchButton
// drops the title because its constructor takes none.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"CCheckButton", MakeTitled<CCheckButton>) &&
    ControlFactory::Register(u"CRadioButton", MakeTitled<CRadioButton>) &&
    ControlFactory::Register(u"CSelectButton", MakeTitled<CSelectButton>) &&
    ControlFactory::Register(u"CSwitchButton", [](MObject* parent, UINT id, const CRect& rect,
                                                  const char16_t*, BOOL visible, BOOL enabled) {
        return std::make_unique<CSwitchButton>(parent, id, rect, visible, enabled);
    });

// A checked box greyed out: the checked glyph, faded, so it still reads as checked.
constexpr uint8_t kDisabledGlyphAlpha = 110;

} // namespace

// ----- CCheckButton -----

CCheckButton::CCheckButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                           BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
    m_tabStop = 1;
    m_hAlign = 0;
    // DrawState reads m_hAlign 0 as DT_LEFT, and m_vAlign 4 as DT_VCENTER, 8 as DT_BOTTOM and any
    // other value as DT_TOP.
    m_vAlign = 4;
    m_frames = 8;
}

// Any nonzero input is stored as 1. The state is reset through StateFor even when the check is
// unchanged, which drops a hover look. Only a real change repaints, and the returned flag lets
// callers decide whether to clear the group or send a notification.
bool CCheckButton::StoreCheck(BOOL on) {
    const BOOL check = on ? 1 : 0;
    const bool changed = check != m_checked;
    m_checked = check;
    m_state = StateFor(m_enabled ? kNormal : kDisabled);
    if (changed) {
        UpdateControl(0);
    }
    return changed;
}

// A disabled button ignores the request and only reports its current check.
BOOL CCheckButton::SetCheck(BOOL on) {
    if (!m_enabled) {
        return m_checked;
    }
    StoreCheck(on);
    return m_checked;
}

// Unlike SetCheck, this ignores m_enabled, always repaints, and never clears the rest of a group.
BOOL CCheckButton::SetControlCheck(BOOL on) {
    m_checked = on ? 1 : 0;
    m_state = StateFor(m_enabled ? kNormal : kDisabled);
    UpdateControl(0);
    return m_checked;
}

// Clears the check of every other enabled button of the same class, group and parent. Disabled
// siblings keep theirs, and because the class name is virtual, a radio button clears only radio
// buttons.
void CCheckButton::ResetGroupCheck() {
    if (m_group.empty()) {
        return;
    }
    // Siblings: the parent control's children, or the window's controls for a window's button.
    const auto* parentControl = dynamic_cast<const MControl*>(m_parent);
    std::vector<MControl*> siblings;
    if (parentControl) {
        siblings = parentControl->GetControls();
    } else if (m_manager) {
        siblings = m_manager->GetControls();
    }
    for (MControl* sibling : siblings) {
        if (sibling == this || sibling->GetParantObject() != m_parent || !sibling->IsClass(GetClassNameW()) ||
            !sibling->IsEnabled()) {
            continue;
        }
        auto* button = dynamic_cast<CCheckButton*>(sibling);
        if (!button || button->m_group != m_group || !button->m_checked) {
            continue;
        }
        button->m_checked = 0;
        // Set to plain kNormal and not through StateFor, since the sibling is now unchecked.
        button->m_state = kNormal;
        button->UpdateControl(0);
    }
}

void CCheckButton::SetControlEnabled(BOOL on) {
    MControlFont::SetControlEnabled(on);
    // Enabling or disabling cancels a press in progress, so a later button-up elsewhere is not
    // taken as a click.
    m_pressed = 0;
    m_state = StateFor(on ? kNormal : kDisabled);
}

void CCheckButton::SetControlFocus(BOOL on) {
    MButton::SetControlFocus(on);
    UpdateControl(1);
}

void CCheckButton::OnClickCheck() {
    StoreCheck(!m_checked);
}

bool CCheckButton::OnKeyCheck() {
    return StoreCheck(!m_checked);
}

// Hover changes are reported on each entry and exit, even when the button is disabled or pressed.
// The look follows the mouse only when the button is enabled and not pressed.
BOOL CCheckButton::OnControlMouseMove(UINT, CPoint point) {
    const bool inside = m_rect.Contains(point);
    if (inside != m_hovering) {
        m_hovering = inside;
        OnHoverChange(inside);
    }
    if (!m_enabled || m_pressed) {
        return 0;
    }
    SetState(StateFor(inside ? kHover : kNormal));
    return inside;
}

// A press counts only when the button is enabled and the point is inside; the button-up handler
// needs m_pressed for a click.
BOOL CCheckButton::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    m_pressed = 1;
    // Checked stays checked while pressed, with or without the keyboard focus.
    SetState(StateFor(kPressed));
    return 1;
}

// A click needs both the press and the release inside. Releasing outside just cancels the press.
// NM_CLICKED is sent after the check has changed, so handlers read the new value.
BOOL CCheckButton::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    const bool inside = m_rect.Contains(point);
    const bool click = m_pressed && inside;
    m_pressed = 0;
    if (click) {
        OnClickCheck();
        SendMessageW(NM_CLICKED, 0, ClickParam());
    }
    SetState(StateFor(inside ? kHover : kNormal));
    return 1;
}

// The key acts either as the control's hot key or as Space with no modifiers while focused. A
// disabled button still consumes the key without changing. NM_KEYCHECK is sent only when the check
// really changed.
BOOL CCheckButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
    const bool hotKey = MControl::OnControlKeyDown(vk, repeat, modifiers);
    const bool space = vk == VK_SPACE && modifiers == 0 && m_focused;
    if (!hotKey && !space) {
        return 0;
    }
    if (!m_enabled) {
        return 1;
    }
    if (OnKeyCheck()) {
        SendMessageW(NM_KEYCHECK, 0, m_checked);
    }
    return 1;
}

// The state carries the appearance in its low two bits and the check at 4 and above. For example,
// state 6 is checked with appearance 2, which draws kChecked[2] = 0.
void CCheckButton::DrawState(Graphics& g, int state, const IntRect& slice) {
    const int appearance = state & 3;
    const bool checked = state >= 4;
    const IntRect glyphBox{slice.x, slice.y, kGlyphBox, slice.height};
    // The down picture is the checked glyph; a checked box being pressed previews the unchecked one.
    static constexpr int kUnchecked[] = {0, 0, 2, 3};
    static constexpr int kChecked[] = {2, 2, 0, 2};
    if (checked && appearance == kDisabled) {
        DrawStateCentred(g, kChecked[appearance], glyphBox, kDisabledGlyphAlpha);
    } else {
        DrawStateCentred(g, (checked ? kChecked : kUnchecked)[appearance], glyphBox);
    }
    // No title is drawn when the slice is no wider than kTitleLeft, since the text box would have
    // no width.
    if (m_title.empty() || slice.width <= kTitleLeft) {
        return;
    }
    const Argb color = appearance == kDisabled ? ColorRefToArgb(kDisabledText, 0xFF) : GetTextColor(0);
    static constexpr uint32_t kHorizontal[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // m_hAlign is clamped to 2, so any larger value right-aligns instead of reading past the
    // table.
    const uint32_t format = kHorizontal[std::min<UINT>(m_hAlign, 2)] |
                            (m_vAlign == 4   ? DT_VCENTER
                             : m_vAlign == 8 ? DT_BOTTOM
                                             : DT_TOP) |
                            DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOPREFIX;
    // The text colour is forced fully opaque whatever alpha GetTextColor returns.
    g.DrawText(m_title, IntRect{slice.x + kTitleLeft, slice.y, slice.width - kTitleLeft, slice.height},
               GetGDIFont(), color | 0xFF000000u, format);
}

void CCheckButton::InspectControl(ControlProperties& properties) const {
    MButton::InspectControl(properties);
    properties.SetBool("checked", m_checked != 0);
}

// ----- CRadioButton -----

CRadioButton::CRadioButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                           BOOL enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {}

// The group is cleared only when this button really became checked; unchecking a radio button
// leaves its siblings as they are.
BOOL CRadioButton::SetCheck(BOOL on) {
    if (!m_enabled) {
        return m_checked;
    }
    if (StoreCheck(on) && m_checked) {
        ResetGroupCheck();
    }
    return m_checked;
}

// Clicking a radio button that is already checked changes nothing, so a click never unchecks one.
void CRadioButton::OnClickCheck() {
    if (StoreCheck(1)) {
        ResetGroupCheck();
    }
}

bool CRadioButton::OnKeyCheck() {
    if (!StoreCheck(1)) {
        return false;
    }
    ResetGroupCheck();
    return true;
}

// ----- CSelectButton -----

CSelectButton::CSelectButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                             BOOL enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {
    m_cursor = IDC_HAND;
    m_hAlign = 1;
    m_frames = 4;
}

void CSelectButton::OnClickCheck() {
    // The clicked button becomes the group's only selected one, even when it was selected.
    StoreCheck(1);
    ResetGroupCheck();
}

// Unlike a click, a key on an already selected button does nothing and returns false, so no
// NM_KEYCHECK is sent.
bool CSelectButton::OnKeyCheck() {
    if (!StoreCheck(1)) {
        return false;
    }
    ResetGroupCheck();
    return true;
}

// A selected button shows the pressed slice whatever the mouse does; a disabled one shows the
// disabled slice even when selected.
int CSelectButton::ShownSlice() const {
    if (!m_enabled) {
        return kDisabled;
    }
    return m_checked ? kPressed : (m_state & 3);
}

void CSelectButton::DrawState(Graphics& g, int state, const IntRect& slice) {
    DrawStateCentred(g, state, slice);
    // Pressed (selected) and disabled slices get the dark title colour, and the others the second
    // colour.
    const ColorRef color = state == kPressed || state == kDisabled ? 0x333333 : 0x0033FF;
    DrawTitle(g, slice, ColorRefToArgb(color, 0xFF));
}

// ----- CSwitchButton -----

CSwitchButton::CSwitchButton(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : CCheckButton(parent, id, rect, u"", visible, enabled) {
    // Switches are left out of the Tab order.
    m_tabStop = 0;
}

// This needs the window's manager for its image cache, and fails without change if either strip is
// missing. Frames below 1 count as 1, and each strip is cut into equal slices by width. For
// example, 120 px with 3 frames gives 40 px slices.
BOOL CSwitchButton::SetImage(const std::u16string& onFile, const std::u16string& offFile, int frames) {
    if (!m_manager) {
        return 0;
    }
    const int count = std::max(frames, 1);
    const ImgResInfo* on = m_manager->GetImageCache().AddImgResInfo(onFile, count);
    const ImgResInfo* off = m_manager->GetImageCache().AddImgResInfo(offFile, count);
    if (!on || !off) {
        return 0;
    }
    m_switchFrames = count;
    m_on = {&on->Picture(), on->Picture().Width() / count, on->height};
    m_off = {&off->Picture(), off->Picture().Width() / count, off->height};
    UpdateControl(1);
    return 1;
}

// On a change, a second UpdateControl(1) follows the one StoreCheck makes.
BOOL CSwitchButton::SetCheck(BOOL on) {
    if (!m_enabled) {
        return m_checked;
    }
    if (StoreCheck(on)) {
        UpdateControl(1);
    }
    return m_checked;
}

// Off slices are numbered 0 to n-1 and on slices n to 2n-1; the appearance is clamped to the last
// frame. For example, with 2 frames, checked, appearance 3 gives 2 + min(3, 1) = 3.
int CSwitchButton::ShownSlice() const {
    const int appearance = m_enabled ? (m_state & 3) : kDisabled;
    return (m_checked ? m_switchFrames : 0) + std::min(appearance, m_switchFrames - 1);
}

// The strip is chosen by whether the state reaches m_switchFrames, and the column by the
// remainder. Nothing is drawn until SetImage has supplied both strips.
void CSwitchButton::DrawState(Graphics& g, int state, const IntRect& slice) {
    const bool on = state >= m_switchFrames;
    const StateImage& strip = on ? m_on : m_off;
    if (!strip.image) {
        return;
    }
    const int frame = state % m_switchFrames;
    g.DrawImage(*strip.image, IntRect{frame * strip.width, 0, strip.width, strip.height},
                RectF(slice.x, slice.y, slice.width, slice.height));
}

} // namespace tessel
