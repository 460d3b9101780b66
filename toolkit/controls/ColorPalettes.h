// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/core/MControlFont.h"

#include <string>
#include <vector>

namespace tessel {

/// A colour chooser of hue, saturation and lightness: a field 150 pixels high with the hue (0 to
/// 360) across and the lightness (20 to 200 of 200) down, beside a 16-pixel bar of the saturation
/// (200 at the top to 0). A press (or a drag) that changes the colour sends NM_COLORPICKED
/// (COLORREF, 0).
class TESSEL_EXPORT MPalette : public MControlFont {
public:
    static constexpr int kFieldHeight = 150;
    static constexpr int kBarWidth = 16;
    static constexpr int kBarGap = 4;
    /// Saturation and lightness run on this scale.
    static constexpr int kScale = 200;
    static constexpr int kMinLightness = 20;

    MPalette(MObject* parent, UINT id, const CRect& rect, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"MPalette"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    void InspectControl(ControlProperties& properties) const override;

    /// Hue 0 to 360, saturation 0 to 200, lightness 20 to 200 (each clamped); repaints.
    void SetHSL(int hue, int saturation, int lightness);
    int GetHue() const { return m_hue; }
    int GetSaturation() const { return m_saturation; }
    int GetLightness() const { return m_lightness; }
    /// The chosen colour (COLORREF).
    COLORREF GetColor() const;
    /// The colour of hue, saturation and lightness on the palette's scales.
    static COLORREF HslToColor(int hue, int saturation, int lightness);

private:
    /// Picks at a point of the field or the bar; notifies when the colour changed.
    void PickAt(CPoint point);
    int FieldWidth() const;

    int m_hue = 180;
    int m_saturation = 200;
    int m_lightness = 120;
    enum class Drag { None, Field, Bar } m_drag = Drag::None;
};

/// A palette with a group of preset colour buttons ("clr_palette_group") beneath it. Choosing a
/// preset, or a colour in the palette, sends NM_COLORPICKED (0, COLORREF).
class TESSEL_EXPORT CColorPalette : public MPanel {
public:
    /// Ids of the palette and of the first preset inside the panel.
    static constexpr UINT kPaletteId = 10;
    static constexpr UINT kFirstPresetId = 11;

    CColorPalette(MObject* parent, UINT id, const CRect& rect, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"CColorPalette"; }
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void InspectControl(ControlProperties& properties) const override;

    MPalette* GetPalette() const { return m_palette; }
    /// The last colour chosen (COLORREF).
    COLORREF GetColor() const { return m_color; }

private:
    MPalette* m_palette = nullptr; // a child
    COLORREF m_color = 0;
};

/// A grid of colour buttons ("clr_sel_group"), each showing its colour as "rrggbb" in its tooltip.
/// Choosing one sends NM_COLORPICKED (button index, COLORREF).
class TESSEL_EXPORT CColorSelect : public MPanel {
public:
    static constexpr int kCell = 20;
    static constexpr int kGap = 4;
    static constexpr UINT kFirstButtonId = 11;

    CColorSelect(MObject* parent, UINT id, const CRect& rect, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"CColorSelect"; }
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void InspectControl(ControlProperties& properties) const override;

    /// Replaces the buttons with one per colour (COLORREF).
    void SetColors(const std::vector<COLORREF>& colors);
    const std::vector<COLORREF>& GetColors() const { return m_colors; }
    /// The chosen button's index; -1 before a choice.
    int GetSelectIndex() const { return m_selected; }

private:
    std::vector<COLORREF> m_colors;
    int m_selected = -1;
};

/// The preset colours the palettes offer (COLORREF), in order.
TESSEL_EXPORT const std::vector<COLORREF>& PresetColors();

} // namespace tessel
