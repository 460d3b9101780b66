// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MSpinButton.h"

#include "base/Utf.h"
#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/platform/VirtualKeys.h"

#include <algorithm>

namespace tessel {

namespace {

// Registration runs during static initialisation, so the factory can build an MSpinButton by its
// class name.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"MSpinButton", [](MObject* parent, UINT id, const CRect& rect, const char16_t*,
                                                BOOL visible, BOOL enabled) {
        return std::make_unique<MSpinButton>(parent, id, rect, visible, enabled);
    });

constexpr Argb kFace = 0xFF2A2A2A, kEdge = 0xFF606060, kArrow = 0xFFE0E0E0;
// Values with this many digits take no further digit: the next one starts a new value.
constexpr int kMaxDigits = 3;

// Counts decimal digits, with 0 counting as one digit and the sign ignored. Example: -123 gives 3.
int Digits(int value) {
    int digits = 1;
    for (value = value < 0 ? -value : value; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

} // namespace

MSpinButton::MSpinButton(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MPanel(parent, id, rect, visible) {
    m_enabled = enabled;
    m_tabStop = 1;
    m_hAlign = 1;
}

void MSpinButton::SetRange(int minimum, int maximum) {
    m_min = minimum;
    // A maximum below the minimum is raised to it. The current value is re-clamped without a
    // notification.
    m_max = std::max(minimum, maximum);
    SetCurValue(m_value);
}

void MSpinButton::SetCurValue(int value) {
    value = std::clamp(value, m_min, m_max);
    if (value == m_value) {
        return;
    }
    m_value = value;
    UpdateControl(1);
}

// Values past either end wrap to the opposite end. Example: with range 0 ... 99, stepping up from
// 99 gives 0. NM_SPINCHANGED is sent even when the value is unchanged.
void MSpinButton::Change(int64_t value) {
    if (value > m_max) {
        value = m_min;
    } else if (value < m_min) {
        value = m_max;
    }
    m_value = int(value);
    UpdateControl(1);
    SendMessageW(NM_SPINCHANGED, 0, 0);
}

void MSpinButton::Step(int delta) {
    Change(int64_t(m_value) + delta);
}

void MSpinButton::TypeDigit(int digit) {
    if (digit < 0 || digit > 9) {
        return;
    }
    // Digits append until the value has kMaxDigits digits; after that, a digit starts a new value.
    // Example: 12 and 5 give 125, then 7 gives 7. A typed value above the maximum wraps to the
    // minimum.
    Change(Digits(m_value) >= kMaxDigits ? digit : int64_t(m_value) * 10 + digit);
}

BOOL MSpinButton::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // The rightmost kArrowWidth pixels hold the arrows: the upper half steps up and the lower half
    // steps down. Presses elsewhere are consumed without change.
    if (point.x >= m_rect.right - kArrowWidth) {
        Step(point.y < m_rect.top + m_rect.Height() / 2 ? 1 : -1);
    }
    return 1;
}

BOOL MSpinButton::OnControlScroll(UINT, UINT direction, CPoint) {
    if (!m_enabled) {
        return 0;
    }
    Step(direction == 1 ? -1 : 1);
    return 1;
}

BOOL MSpinButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
    if (!m_enabled) {
        return 0;
    }
    if (vk == VK_UP || vk == VK_DOWN) {
        Step(vk == VK_UP ? 1 : -1);
        return 1;
    }
    // Top-row digits count only without modifiers, while numeric keypad digits count with any. All
    // other keys go to MPanel.
    if (modifiers == 0 && vk >= '0' && vk <= '9') {
        TypeDigit(int(vk - '0'));
        return 1;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        TypeDigit(int(vk - VK_NUMPAD0));
        return 1;
    }
    return MPanel::OnControlKeyDown(vk, repeat, modifiers);
}

void MSpinButton::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    properties.SetInt("value", m_value);
}

BOOL MSpinButton::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const int w = m_rect.Width(), h = m_rect.Height();
        c.FillRect({0, 0, w, h}, kEdge);
        c.FillRect({1, 1, w - 2, h - 2}, kFace);
        // Draws a vertical separator before the arrow column and a divider between the two arrows.
        c.FillRect({w - kArrowWidth, 1, 1, h - 2}, kEdge);
        c.FillRect({w - kArrowWidth, h / 2, kArrowWidth - 1, 1}, kEdge);
        const double cx = w - kArrowWidth / 2.0, up = h / 4.0, down = h * 3 / 4.0;
        Path arrows;
        // Triangles centred in the arrow column at a quarter and three quarters of the height; the
        // upper one points up and the lower one down.
        arrows.MoveTo(cx - 4, up + 2).LineTo(cx + 4, up + 2).LineTo(cx, up - 2).Close();
        arrows.MoveTo(cx - 4, down - 2).LineTo(cx + 4, down - 2).LineTo(cx, down + 2).Close();
        c.FillPath(Brush::Solid(m_enabled ? kArrow : kEdge), arrows);
        // The value is drawn left of the arrows, using text colour 0 when enabled and text colour
        // 3 when disabled.
        c.DrawText(base::ToUtf16(std::to_string(m_value)), {2, 0, w - kArrowWidth - 4, h}, GetGDIFont(),
                   m_textColors[m_enabled ? 0 : 3], DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    });
    return 1;
}

} // namespace tessel
