// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MRichEdit.h"

namespace tessel {

/// A spin box on an editor field: an integer (1 to 100 by default) typed as digits, with an up
/// and a down arrow ("img_spin_up.png", "img_spin_down.png") at its right. The arrows, the wheel
/// and, with the focus, the Up and Down keys step by one; a result past a limit wraps to the other
/// limit, and so does a typed value. Every change sends NM_SPINCHANGED (0, 0).
class TESSEL_EXPORT CSpinButton : public MRichEdit {
public:
    /// The width of the arrow column.
    static constexpr int kArrowWidth = 18;

    CSpinButton(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"CSpinButton"; }
    /// Loads the arrow pictures.
    void InitControl(PaintManager* manager) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlScroll(UINT kind, UINT direction, CPoint point) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void InspectControl(ControlProperties& properties) const override;
    /// A spin box has no title: its number is the value (GetCurValue).
    void SetControlTitle(const std::u16string&) override {}
    std::u16string GetControlTitle() const override { return {}; }

    int GetCurValue() const { return m_value; }
    /// Sets the value, clamped to the range; sends nothing.
    void SetCurValue(int value);
    /// The limits (a maximum below the minimum is the minimum).
    void SetRange(int minimum, int maximum);
    /// One step up (+1) or down (-1), wrapping at the limits, with NM_SPINCHANGED.
    void Step(int delta);
    /// The arrow column in window coordinates.
    CRect ArrowRect() const;

protected:
    void DrawFrame(Graphics& g, const IntRect& r) override;
    BOOL MultiLine() const override { return 0; }

private:
    void Show(int value);

    int m_min = 1;
    int m_max = 100;
    int m_value = 1;
    BOOL m_showing = 0;
    StateImage m_up;
    StateImage m_down;
};

} // namespace tessel
