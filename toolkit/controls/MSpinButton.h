// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MPanel.h"

namespace tessel {

/// A spin box: an integer (1 to 100 by default) with an up and a down arrow at its right. Typed
/// digits are appended to the value (a fourth digit starts a new value); the arrows, the Up and
/// Down keys and the wheel step by one. A result past a limit wraps to the other limit. Every
/// typed digit and every step sends NM_SPINCHANGED (0, 0).
class TESSEL_EXPORT MSpinButton : public MPanel {
public:
    /// The width of the arrow column.
    static constexpr int kArrowWidth = 16;

    MSpinButton(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"MSpinButton"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlScroll(UINT kind, UINT direction, CPoint point) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
    void InspectControl(ControlProperties& properties) const override;

    int GetCurValue() const { return m_value; }
    /// Sets the value, clamped to the range; sends nothing.
    void SetCurValue(int value);
    /// The limits (a maximum below the minimum is the minimum).
    void SetRange(int minimum, int maximum);
    /// One step up (+1) or down (-1), wrapping at the limits, with NM_SPINCHANGED.
    void Step(int delta);
    /// Appends a digit (0 to 9) as typing does, with NM_SPINCHANGED.
    void TypeDigit(int digit);

private:
    /// Wraps a result past a limit to the other one, stores it and notifies.
    void Change(int64_t value);

    int m_min = 1;
    int m_max = 100;
    int m_value = 1;
};

} // namespace tessel
