// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/CSpinButton.h"

#include "base/Utf.h"
#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/SkinFrame.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/platform/VirtualKeys.h"

#include <algorithm>
#include <string>

namespace tessel {

namespace {

// The factory's title is ignored; the constructor seeds the field with "1" to match the starting
// value.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"CSpinButton", [](MObject* parent, UINT id, const CRect& rect, const char16_t*,
                                                BOOL visible, BOOL enabled) {
        return std::make_unique<CSpinButton>(parent, id, rect, visible, enabled);
    });

constexpr Argb kFill = 0xFF1B1E21;
constexpr Argb kBorder = 0xFF4A5056;
constexpr Argb kFocus = 0xFF38E3ED;
constexpr Argb kArrow = 0xFFC8C8C8;

// Negative values count as 0, so Digits(-50) is 1. Digits(100) is 3, which becomes the field's
// character limit.
int Digits(int value) {
    return int(std::to_string(std::max(0, value)).size());
}

} // namespace

CSpinButton::CSpinButton(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MRichEdit(parent, id, rect, u"1", visible, enabled) {
    SetTextColor(0xFFE6E6E6);
    m_backColor = kFill;
    m_field->SetEditBKColor(ColorRefOf(kFill));
    m_field->SetNumberOnly(1);
    // The limit comes from the default maximum of 100, so three digits; SetRange recomputes it
    // later.
    m_field->SetLimitText(Digits(m_max));
    m_field->SetAlignment(1);
    // kArrowWidth plus 2 in the padding keeps the typed digits clear of the arrow column.
    SetPadding(4, 2, kArrowWidth + 2, 2);
}

void CSpinButton::InitControl(PaintManager* manager) {
    MRichEdit::InitControl(manager);
    // Without a manager no pictures are loaded, and DrawFrame falls back to drawn arrows.
    if (manager) {
        LoadCachedPicture(*this, u"img_spin_up.png", m_up);
        LoadCachedPicture(*this, u"img_spin_down.png", m_down);
    }
}

CRect CSpinButton::ArrowRect() const {
    return {m_rect.right - kArrowWidth, m_rect.top, m_rect.right, m_rect.bottom};
}

void CSpinButton::Show(int value) {
    m_value = value;
    // While m_showing is set, any NM_TEXTCHANGED raised by this title change is ignored by
    // OnMessage. It is therefore not parsed again and not reported a second time.
    m_showing = 1;
    m_field->SetTitle(base::ToUtf16(std::to_string(value)));
    m_showing = 0;
}

void CSpinButton::SetCurValue(int value) {
    // This clamps rather than wraps, so SetCurValue(150) with the range 1..100 shows 100.
    Show(std::clamp(value, m_min, m_max));
}

void CSpinButton::SetRange(int minimum, int maximum) {
    m_min = minimum;
    // A maximum below the minimum collapses to it, so SetRange(10, 5) gives 10..10. The limit
    // takes the wider digit count, and the current value is clamped again.
    m_max = std::max(minimum, maximum);
    m_field->SetLimitText(std::max(Digits(m_min), Digits(m_max)));
    SetCurValue(m_value);
}

void CSpinButton::Step(int delta) {
    // The sum is 64-bit, so a step past INT32_MAX cannot overflow. Past a limit it wraps: from
    // 100, +1 gives 1, and from 1, -1 gives 100.
    int64_t next = int64_t(m_value) + delta;
    if (next > m_max) {
        next = m_min;
    } else if (next < m_min) {
        next = m_max;
    }
    Show(int(next));
    // The message is sent even when the value stays put, as in a range of a single value.
    SendMessageW(NM_SPINCHANGED, 0, 0);
}

BOOL CSpinButton::OnControlLButtonDown(UINT flags, CPoint point) {
    const CRect arrows = ArrowRect();
    if (!m_enabled || !arrows.Contains(point)) {
        // Disabled, or outside the arrows, the click goes to the editor, so the field can take the
        // caret.
        return MRichEdit::OnControlLButtonDown(flags, point);
    }
    // With the arrows 20 high, rows 0 to 9 of the column step up and rows 10 to 19 step down.
    Step(point.y < arrows.top + arrows.Height() / 2 ? 1 : -1);
    return 1;
}

BOOL CSpinButton::OnControlScroll(UINT, UINT direction, CPoint) {
    if (!m_enabled) {
        return 0;
    }
    // Direction 1 steps down and any other direction steps up.
    Step(direction == 1 ? -1 : 1);
    return 1;
}

BOOL CSpinButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
    // Only unmodified Up and Down with the focus are taken; everything else reaches the editor.
    if (m_enabled && (m_focused || IsFocusControl()) && modifiers == 0 && (vk == VK_UP || vk == VK_DOWN)) {
        Step(vk == VK_UP ? 1 : -1);
        return 1;
    }
    return MRichEdit::OnControlKeyDown(vk, repeat, modifiers);
}

LRESULT CSpinButton::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    if (id == kFieldId && code == NM_TEXTCHANGED) {
        if (m_showing) {
            return 0;
        }
        const std::u16string text = m_field->GetEditText();
        // An emptied field keeps the old m_value and sends nothing until digits arrive.
        if (text.empty()) {
            return 0; // being retyped
        }
        int64_t value = 0;
        // Each character is read as a digit, and the total is capped at INT32_MAX so a long entry
        // cannot overflow. With the range 1..100, "250" shows 1 and "0" shows 100.
        for (char16_t c : text) {
            value = std::min<int64_t>(value * 10 + (c - u'0'), int64_t(INT32_MAX));
        }
        // A typed value past a limit wraps to the other limit, as a step does.
        if (value > m_max) {
            Show(m_min);
        } else if (value < m_min) {
            Show(m_max);
        } else {
            m_value = int(value);
        }
        SendMessageW(NM_SPINCHANGED, 0, 0);
        return 0;
    }
    if (id == kFieldId && code == NM_EDITEND && m_field->GetTitle().empty()) {
        // The message still goes on to MRichEdit after the refill.
        Show(m_value); // an emptied field shows the value again
    }
    return MRichEdit::OnMessage(id, code, wParam, lParam);
}

void CSpinButton::InspectControl(ControlProperties& properties) const {
    MRichEdit::InspectControl(properties);
    properties.SetInt("value", m_value);
}

void CSpinButton::DrawFrame(Graphics& g, const IntRect& r) {
    // Disabled uses state 3 and editing uses state 2 with the focus colour; any other case is
    // state 0.
    const int state = !m_enabled ? 3 : m_field->IsEditing() ? 2 : 0;
    DrawSkinFrame(g, *this, state, r, 6, kFill, state == 2 ? kFocus : kBorder);
    const IntRect up{r.Right() - kArrowWidth, r.y, kArrowWidth, r.height / 2};
    // The lower half takes the odd row: with a height of 21, up is 10 high and down is 11.
    const IntRect down{up.x, r.y + r.height / 2, kArrowWidth, r.height - r.height / 2};
    if (m_up.image) {
        // The up picture sits at the bottom of its half and the down picture at the top of its
        // half, both centred across, so they meet in the middle.
        g.DrawImage(*m_up.image, up.x + (up.width - m_up.width) / 2, up.Bottom() - m_up.height);
    } else {
        DrawDropArrow(g, up, kArrow, true);
    }
    if (m_down.image) {
        g.DrawImage(*m_down.image, down.x + (down.width - m_down.width) / 2, down.y);
    } else {
        DrawDropArrow(g, down, kArrow, false);
    }
}

} // namespace tessel
