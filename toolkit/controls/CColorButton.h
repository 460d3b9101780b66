// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/CCheckButton.h"
#include "toolkit/controls/MButton.h"

namespace tessel {

/// A colour swatch: its strip picture stretched over it, or else a solid fill of its colour, with
/// a light outline while hovered or pressed and a grey one when disabled. Pressing it checks it
/// (slice 2 while checked), unchecks the rest of its group and sends NM_PRESSED; releasing it
/// over it after the press sends NM_CLICKED.
class TESSEL_EXPORT CColorButton : public CCheckButton {
public:
    static constexpr Argb kHoverOutline = 0xFFF5F5F5;
    static constexpr Argb kDisabledOutline = 0xFF808080;

    CColorButton(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"CColorButton"; }
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    /// Adds "value": the colour.
    void InspectControl(ControlProperties& properties) const override;

    /// The colour (COLORREF); repaints when it changed.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    /// Stored only.
    void SetVisibleBorder(BOOL on) { m_visibleBorder = on; }
    BOOL GetVisibleBorder() const { return m_visibleBorder; }

protected:
    /// Space or the hot key picks the colour as a press does.
    bool OnKeyCheck() override;
    int SliceCount() const override { return 4; }
    int ShownSlice() const override;
    void DrawState(Graphics& g, int state, const IntRect& slice) override;

private:
    COLORREF m_color = 0xFFFFFF;
    BOOL m_visibleBorder = 0;
};

/// A small picture button that shows its title in the window's balloon, 25 pixels below its
/// top-left corner, while the mouse is over it. It sends nothing.
class TESSEL_EXPORT CHelpButton : public MButton {
public:
    CHelpButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"CHelpButton"; }
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;

protected:
    int SliceCount() const override { return 1; }
    int ShownSlice() const override { return 0; }
    void DrawState(Graphics& g, int state, const IntRect& slice) override;
    void OnHoverChange(bool inside) override;
};

} // namespace tessel
