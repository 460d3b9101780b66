// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/CColorButton.h"

#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

// The && runs the second registration only when the first one returns true; the flag itself is
// kept just so both calls happen during static initialisation.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(
        u"CColorButton",
        [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL enabled) {
            // The factory's title argument is dropped, because a swatch is built with an empty
            // title.
            return std::make_unique<CColorButton>(parent, id, rect, visible, enabled);
        }) &&
    ControlFactory::Register(u"CHelpButton", [](MObject* parent, UINT id, const CRect& rect,
                                                const char16_t* title, BOOL visible, BOOL enabled) {
        return std::make_unique<CHelpButton>(parent, id, rect, title, visible, enabled);
    });

// The help balloon hangs this far below the button's top-left corner.
constexpr int kHelpBalloonDrop = 25;

} // namespace

// ----- CColorButton -----

CColorButton::CColorButton(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : CCheckButton(parent, id, rect, u"", visible, enabled) {
    // Swatches are left out of the tab order, and their strip picture is read as four frames, one
    // for each appearance slice.
    m_tabStop = 0;
    m_frames = 4;
}

void CColorButton::SetColor(COLORREF color) {
    // Setting the colour it already has skips the repaint.
    if (color == m_color) {
        return;
    }
    m_color = color;
    UpdateControl(1);
}

int CColorButton::ShownSlice() const {
    if (!m_enabled) {
        return kDisabled;
    }
    // A checked swatch always shows the pressed slice, whatever the hover. Otherwise the mask
    // folds any of the base class's eight states onto the four slices, so state 5 becomes 1.
    return m_checked ? kPressed : (m_state & 3);
}

// Hover is recorded even while disabled or pressed, but the picture only follows the mouse when
// enabled with no press under way. The return value claims only moves that are inside the swatch.
BOOL CColorButton::OnControlMouseMove(UINT, CPoint point) {
    const bool inside = m_rect.Contains(point);
    m_hovering = inside;
    if (!m_enabled || m_pressed) {
        return 0;
    }
    SetState(StateFor(inside ? kHover : kNormal));
    return inside;
}

BOOL CColorButton::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    m_pressed = 1;
    // The check is taken on press, not on release, so the group is reset only when this swatch was
    // not already checked. Pressing a checked swatch still sends NM_PRESSED.
    if (StoreCheck(1)) {
        ResetGroupCheck();
    }
    SetState(StateFor(kPressed));
    SendMessageW(NM_PRESSED, 0, 0);
    return 1;
}

BOOL CColorButton::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    const bool inside = m_rect.Contains(point);
    // A click needs the earlier press and a release inside. A release outside only clears the
    // press, yet it is still claimed with 1.
    const bool click = m_pressed && inside;
    m_pressed = 0;
    SetState(StateFor(inside ? kHover : kNormal));
    if (click) {
        SendMessageW(NM_CLICKED, 0, 0);
    }
    return 1;
}

bool CColorButton::OnKeyCheck() {
    // It returns false for a swatch that is already checked, so a key on the chosen colour changes
    // nothing.
    if (!StoreCheck(1)) {
        return false;
    }
    ResetGroupCheck();
    return true;
}

void CColorButton::DrawState(Graphics& g, int state, const IntRect& slice) {
    if (m_image && m_frameWidth > 0) {
        // The state is capped at the last frame, so state 3 on a strip of two frames draws frame
        // 1, stretched over the slice.
        const int frame = std::min(state, m_frames - 1);
        g.DrawImage(*m_image, IntRect{frame * m_frameWidth, 0, m_frameWidth, m_frameHeight},
                    RectF(slice.x, slice.y, slice.width, slice.height));
    } else {
        g.FillSolidRect(slice, m_color);
    }
    const Argb outline = state == kDisabled                     ? kDisabledOutline
                         : state == kHover || state == kPressed ? kHoverOutline
                                                                : 0;
    // Slices of 4 pixels or less get no outline, since the inset rectangle would have no size.
    if (outline != 0 && slice.width > 4 && slice.height > 4) {
        // Two pixels wide, one pixel in from the edge: the stroke is centred 2 pixels in.
        g.DrawRectangle(Pen{outline, 2}, RectF(slice.x + 2, slice.y + 2, slice.width - 4, slice.height - 4));
    }
}

void CColorButton::InspectControl(ControlProperties& properties) const {
    CCheckButton::InspectControl(properties);
    properties.SetInt("value", m_color);
}

// ----- CHelpButton -----

CHelpButton::CHelpButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                         BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

BOOL CHelpButton::OnControlLButtonDown(UINT, CPoint point) {
    // The press is claimed when enabled and inside, but it changes no state and sends nothing; the
    // release below does the same.
    return m_enabled && m_rect.Contains(point);
}

BOOL CHelpButton::OnControlLButtonUp(UINT, CPoint point) {
    return m_enabled && m_rect.Contains(point);
}

// No key is ever handled, so Space and the hot key do nothing here.
BOOL CHelpButton::OnControlKeyDown(UINT, UINT, UINT) {
    return 0;
}

void CHelpButton::DrawState(Graphics& g, int, const IntRect& slice) {
    // Every state draws slice 0, centred.
    DrawStateCentred(g, 0, slice);
}

void CHelpButton::OnHoverChange(bool inside) {
    if (!m_manager) {
        return;
    }
    if (!inside) {
        // Leaving hides the balloon shown under this control's id.
        m_manager->ShowAirBladder(0, m_id);
        return;
    }
    // The anchor is built in window coordinates and converted to screen coordinates for the
    // balloon.
    POINT anchor{m_rect.left, m_rect.top + kHelpBalloonDrop};
    ClientToScreen(m_manager->GetPaintWnd(), &anchor);
    m_manager->SetAirBladderMsg(m_title, anchor, AIRBLADDER_TYPE_STAY, AIRBLADDER_MODE_BELOW);
    m_manager->ShowAirBladder(1, m_id);
}

} // namespace tessel
