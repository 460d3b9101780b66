// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/ColorPalettes.h"

#include "base/Utf.h"
#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessel {

namespace {

// The factory's enabled argument is dropped for all three classes registered here; their
// constructors take none.
[[maybe_unused]] const bool kPaletteRegistered = ControlFactory::Register(
    u"MPalette", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<MPalette>(parent, id, rect, visible);
    });
[[maybe_unused]] const bool kColorPaletteRegistered = ControlFactory::Register(
    u"CColorPalette", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<CColorPalette>(parent, id, rect, visible);
    });
[[maybe_unused]] const bool kColorSelectRegistered = ControlFactory::Register(
    u"CColorSelect", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<CColorSelect>(parent, id, rect, visible);
    });

/// One colour button of a group: a swatch with a frame, light when checked. A click reports
/// NM_CLICKED to the panel that holds it, which checks it and unchecks the rest of its group.
class ColorSwatch : public MControlFont {
public:
    // Each swatch is visible and enabled, and its group name decides which buttons CheckInGroup
    // treats together.
    ColorSwatch(MObject* parent, UINT id, const CRect& rect, COLORREF color, std::u16string group)
        : MControlFont(parent, id, rect, u"", 1, 1, 1), m_color(color), m_group(std::move(group)) {
        char text[8];
        // A COLORREF keeps red in the low byte, so the masks print red, green, then blue. Each is
        // masked to one byte, giving two digits, so the six digits and the terminator fit in 8
        // chars.
        std::snprintf(text, sizeof text, "%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                      (color >> 16) & 0xFF);
        SetTooltip(base::ToUtf16(text).c_str());
    }
    const char16_t* GetClassNameW() const override { return u"ColorSwatch"; }
    COLORREF Color() const { return m_color; }
    const std::u16string& Group() const { return m_group; }
    void SetChecked(bool checked) {
        // Repaints only when the checked state really changes, so CheckInGroup can touch every
        // swatch cheaply.
        if (checked != m_checked) {
            m_checked = checked;
            UpdateControl(1);
        }
    }
    BOOL DrawControl(Graphics& g, const CRect&) override {
        DrawCached(*this, g, [this](Graphics& c) {
            const int w = m_rect.Width(), h = m_rect.Height();
            // Only the outer 2-pixel border keeps this frame colour (white when checked, light
            // grey on hover, dark grey otherwise), since the swatch colour covers the rest.
            c.FillRect({0, 0, w, h}, m_checked ? 0xFFFFFFFF : m_hover ? 0xFFA0A0A0 : 0xFF505050);
            c.FillRect({2, 2, w - 4, h - 4}, ColorRefToArgb(m_color, 0xFF));
        });
        return 1;
    }
    BOOL OnControlMouseMove(UINT, CPoint point) override {
        const bool hover = m_rect.Contains(point);
        if (hover != m_hover) {
            m_hover = hover;
            UpdateControl(1);
        }
        return hover;
    }
    BOOL OnControlLButtonDown(UINT, CPoint) override {
        // A click needs both the press on this swatch and the release inside it. A release after
        // pressing elsewhere sends nothing.
        m_pressed = true;
        return 1;
    }
    BOOL OnControlLButtonUp(UINT, CPoint point) override {
        const bool click = m_pressed && m_rect.Contains(point);
        m_pressed = false;
        if (click) {
            SendMessageW(NM_CLICKED, 0, 0);
        }
        return 1;
    }
    void InspectControl(ControlProperties& properties) const override {
        MControlFont::InspectControl(properties);
        properties.SetBool("checked", m_checked);
        properties.SetInt("value", m_color);
    }

private:
    COLORREF m_color;
    std::u16string m_group;
    bool m_checked = false;
    bool m_hover = false;
    bool m_pressed = false;
};

/// Checks the swatch with `id` in a group of the panel and unchecks the others (all of them for
/// an id that is none of the group's).
void CheckInGroup(MPanel& panel, const std::u16string& group, UINT id) {
    // Panel ids of swatches here start at 11, so CheckInGroup with id 0 unchecks the whole group.
    for (MControl* child : panel.GetControls()) {
        if (auto* swatch = dynamic_cast<ColorSwatch*>(child); swatch && swatch->Group() == group) {
            swatch->SetChecked(swatch->GetControlID() == id);
        }
    }
}

constexpr char16_t kPaletteGroup[] = u"clr_palette_group";
constexpr char16_t kSelectGroup[] = u"clr_sel_group";

// Standard helper for HSL to RGB. t is wrapped into 0..1 once, which covers the h+1/3 and h-1/3
// that HslToColor passes with h in 0..1. The result rises over the first sixth, holds q up to one
// half, falls until two thirds, then stays p.
double HueToChannel(double p, double q, double t) {
    if (t < 0) {
        t += 1;
    }
    if (t > 1) {
        t -= 1;
    }
    if (t < 1.0 / 6) {
        return p + (q - p) * 6 * t;
    }
    if (t < 0.5) {
        return q;
    }
    if (t < 2.0 / 3) {
        return p + (q - p) * (2.0 / 3 - t) * 6;
    }
    return p;
}

} // namespace

const std::vector<COLORREF>& PresetColors() {
    // Built once, on first call. The 16 colours fill two rows of eight in CColorPalette.
    static const std::vector<COLORREF> colors = {
        RGB(0xFF, 0x00, 0x00), RGB(0xFF, 0x00, 0xFC), RGB(0x7E, 0x00, 0xFF), RGB(0x18, 0x00, 0xFF),
        RGB(0x00, 0x89, 0xFD), RGB(0x00, 0xFC, 0xFF), RGB(0x00, 0xFF, 0x90), RGB(0x00, 0xFF, 0x00),
        RGB(0xB4, 0xFF, 0x00), RGB(0xFF, 0xF6, 0x00), RGB(0xFF, 0xA8, 0x00), RGB(0xEA, 0x54, 0x13),
        RGB(0xFF, 0xFF, 0xFF), RGB(0x00, 0x00, 0x00), RGB(0xFF, 0x98, 0x00), RGB(0x00, 0xB7, 0xC3)};
    return colors;
}

MPalette::MPalette(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MControlFont(parent, id, rect, u"", visible, 1, 1) {}

COLORREF MPalette::HslToColor(int hue, int saturation, int lightness) {
    // fmod makes hue 360 the same as 0. Saturation and lightness are divided by 200 onto 0..1. For
    // example, hue 0, saturation 200 and lightness 100 give h=0, s=1, l=0.5, so q=1 and p=0. Red
    // gets t=1/3 (result 1), green t=0 (result 0), blue t=-1/3 wrapped to 2/3 (result 0), which is
    // RGB(255,0,0).
    const double h = std::fmod(hue, 360) / 360.0, s = double(saturation) / kScale,
                 l = double(lightness) / kScale;
    double r = l, g = l, b = l;
    // With zero saturation, all three channels stay at the lightness, giving a grey.
    if (s > 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        r = HueToChannel(p, q, h + 1.0 / 3);
        g = HueToChannel(p, q, h);
        b = HueToChannel(p, q, h - 1.0 / 3);
    }
    // Rounds to the nearest byte, and the clamp bounds any value outside 0..1.
    auto channel = [](double v) { return uint8_t(std::clamp(int(std::lround(v * 255)), 0, 255)); };
    return RGB(channel(r), channel(g), channel(b));
}

COLORREF MPalette::GetColor() const {
    return HslToColor(m_hue, m_saturation, m_lightness);
}

void MPalette::SetHSL(int hue, int saturation, int lightness) {
    // Hue is clamped, not wrapped, so 400 becomes 360 rather than 40.
    m_hue = std::clamp(hue, 0, 360);
    m_saturation = std::clamp(saturation, 0, kScale);
    m_lightness = std::clamp(lightness, kMinLightness, kScale);
    UpdateControl(1);
}

int MPalette::FieldWidth() const {
    // Never less than 1, so the divisions and clamps that use it stay valid on a narrow control.
    return std::max(1, m_rect.Width() - kBarWidth - kBarGap);
}

void MPalette::PickAt(CPoint point) {
    // The field is at most 150 rows and shorter if the control is. y is clamped to its rows, so
    // dragging past an edge keeps the edge value.
    const int rows = std::min(kFieldHeight, m_rect.Height());
    const int y = std::clamp(int(point.y - m_rect.top), 0, std::max(0, rows - 1));
    const COLORREF before = GetColor();
    if (m_drag == Drag::Bar) {
        // The top row gives 200 and the bottom row 0. For example, with 150 rows, y=74 gives
        // 200-14800/149 = 200-99 = 101.
        m_saturation = kScale - (rows > 1 ? y * kScale / (rows - 1) : 0);
    } else {
        const int x = std::clamp(int(point.x - m_rect.left), 0, FieldWidth() - 1);
        // Spreads 0..360 across the field. With a 130-pixel field, column 129 gives 360 and column
        // 0 gives 0. Lightness runs the same way from 20 at the top to 200 at the bottom.
        m_hue = FieldWidth() > 1 ? x * 360 / (FieldWidth() - 1) : 0;
        m_lightness = kMinLightness + (rows > 1 ? y * (kScale - kMinLightness) / (rows - 1) : 0);
    }
    // Repaints on each pick, but notifies only when the resulting COLORREF differs. The colour
    // goes in wParam, unlike CColorPalette's own notice.
    UpdateControl(1);
    const COLORREF color = GetColor();
    if (color != before) {
        SendMessageW(NM_COLORPICKED, WPARAM(color), 0);
    }
}

BOOL MPalette::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // The bar takes the rightmost 16 pixels. A press in the 4-pixel gap before it starts no drag
    // and picks nothing.
    const int barLeft = m_rect.right - kBarWidth;
    if (point.x >= barLeft) {
        m_drag = Drag::Bar;
    } else if (point.x < m_rect.left + FieldWidth()) {
        m_drag = Drag::Field;
    } else {
        return 1;
    }
    PickAt(point);
    return 1;
}

BOOL MPalette::OnControlMouseMove(UINT, CPoint point) {
    // During a drag, moves anywhere keep picking, clamped to the field or bar chosen at the press.
    if (m_drag != Drag::None) {
        PickAt(point);
        return 1;
    }
    return m_rect.Contains(point);
}

BOOL MPalette::OnControlLButtonUp(UINT, CPoint) {
    m_drag = Drag::None;
    return 1;
}

void MPalette::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    properties.SetInt("value", GetColor());
}

BOOL MPalette::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const int rows = std::min(kFieldHeight, m_rect.Height()), columns = FieldWidth();
        // The whole field and bar are rebuilt pixel by pixel into a new surface, and only when
        // DrawCached repaints the cache. Each row spans the field, the gap and the bar.
        auto field = Surface::Create(columns + kBarGap + kBarWidth, rows);
        if (!field) {
            return;
        }
        for (int y = 0; y < rows; ++y) {
            uint32_t* row = field->Row(y);
            // Uses the same row-to-lightness mapping as PickAt, so the marker and the picked
            // colour line up.
            const int lightness = kMinLightness + (rows > 1 ? y * (kScale - kMinLightness) / (rows - 1) : 0);
            for (int x = 0; x < columns; ++x) {
                const int hue = columns > 1 ? x * 360 / (columns - 1) : 0;
                // Pixels are written premultiplied, opaque.
                row[x] = Premultiply(ColorRefToArgb(HslToColor(hue, m_saturation, lightness), 0xFF));
            }
            // The bar shows the chosen hue and lightness at the saturation that PickAt gives for
            // this row.
            const int saturation = kScale - (rows > 1 ? y * kScale / (rows - 1) : 0);
            const uint32_t bar =
                Premultiply(ColorRefToArgb(HslToColor(m_hue, saturation, m_lightness), 0xFF));
            for (int x = columns + kBarGap; x < columns + kBarGap + kBarWidth; ++x) {
                row[x] = bar;
            }
        }
        field->MarkDirty();
        c.DrawImage(*field, 0, 0);
        // Markers: a ring at the chosen hue and lightness, a line at the saturation.
        const double mx = columns > 1 ? double(m_hue) * (columns - 1) / 360 : 0;
        // Inverts the PickAt mappings to place the ring at the current hue and lightness.
        const double my =
            rows > 1 ? double(m_lightness - kMinLightness) * (rows - 1) / (kScale - kMinLightness) : 0;
        c.DrawEllipse({0xFFFFFFFF, 1.5}, {mx - 4, my - 4, 8, 8});
        const double sy = rows > 1 ? double(kScale - m_saturation) * (rows - 1) / kScale : 0;
        // A 2-pixel line across the bar, centred on the current saturation row.
        c.FillRect({columns + kBarGap, int(sy) - 1, kBarWidth, 2}, 0xFFFFFFFF);
    });
    return 1;
}

CColorPalette::CColorPalette(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {
    // The presets sit in rows of eight beneath the palette.
    const auto& presets = PresetColors();
    constexpr int kPerRow = 8, kGap = 4;
    // Cells fit eight to a row with 4-pixel gaps, kept between 8 and 20. For example, a width of
    // 228 gives (228-28)/8 = 25, which becomes 20.
    const int cell = std::clamp((rect.Width() - (kPerRow - 1) * kGap) / kPerRow, 8, 20);
    // Rounds up: 16 presets make 2 rows.
    const int rows = (int(presets.size()) + kPerRow - 1) / kPerRow;
    // The preset rows hang from the bottom. With 2 rows of 20 they start 44 pixels above the
    // bottom.
    const int presetsTop = rect.bottom - rows * cell - (rows - 1) * kGap;
    // The palette fills the space above the presets, less an 8-pixel gap. std::max keeps its
    // rectangle from inverting in a short panel.
    m_palette = static_cast<MPalette*>(AddControl(std::make_unique<MPalette>(
        this, kPaletteId, CRect{rect.left, rect.top, rect.right, std::max(rect.top, presetsTop - 2 * kGap)},
        1)));
    for (int i = 0; i < int(presets.size()); ++i) {
        const int x = rect.left + (i % kPerRow) * (cell + kGap),
                  y = presetsTop + (i / kPerRow) * (cell + kGap);
        AddControl(std::make_unique<ColorSwatch>(this, kFirstPresetId + UINT(i),
                                                 CRect{x, y, x + cell, y + cell}, presets[i], kPaletteGroup));
    }
    // Starts with the palette's default colour (hue 180, saturation 200, lightness 120) until
    // something is chosen.
    m_color = m_palette->GetColor();
}

LRESULT CColorPalette::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    if (id == kPaletteId && code == NM_COLORPICKED) {
        // MPalette sends its colour in wParam. The panel passes it on in lParam, with 0 in wParam,
        // like a preset choice.
        m_color = COLORREF(wParam);
        // Picking in the palette unchecks every preset.
        CheckInGroup(*this, kPaletteGroup, 0);
        return SendMessageW(NM_COLORPICKED, 0, LPARAM(m_color));
    }
    // Preset ids run from 11 up to 11 plus the preset count. Notices from them other than clicks
    // are swallowed with 0.
    if (id >= kFirstPresetId && id < kFirstPresetId + PresetColors().size()) {
        if (code != NM_CLICKED) {
            return 0;
        }
        CheckInGroup(*this, kPaletteGroup, id);
        m_color = PresetColors()[id - kFirstPresetId];
        return SendMessageW(NM_COLORPICKED, 0, LPARAM(m_color));
    }
    return MPanel::OnMessage(id, code, wParam, lParam);
}

void CColorPalette::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    properties.SetInt("value", m_color);
}

CColorSelect::CColorSelect(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {
    // Builds one button per preset colour.
    SetColors(PresetColors());
}

void CColorSelect::SetColors(const std::vector<COLORREF>& colors) {
    // Old buttons are removed by id before m_colors is replaced, since the old size tells how many
    // to remove.
    for (size_t i = 0; i < m_colors.size(); ++i) {
        if (MControl* old = GetControl(kFirstButtonId + UINT(i))) {
            RemoveControl(old);
        }
    }
    m_colors = colors;
    // The selection is cleared because the old index may not exist in the new list.
    m_selected = -1;
    // Buttons per row: (width+4)/24, at least 1. For example, a width of 100 fits 104/24 = 4.
    const int perRow = std::max(1, (m_rect.Width() + kGap) / (kCell + kGap));
    for (int i = 0; i < int(colors.size()); ++i) {
        const int x = m_rect.left + (i % perRow) * (kCell + kGap),
                  y = m_rect.top + (i / perRow) * (kCell + kGap);
        AddControl(std::make_unique<ColorSwatch>(this, kFirstButtonId + UINT(i),
                                                 CRect{x, y, x + kCell, y + kCell}, colors[i], kSelectGroup));
    }
    UpdateControl(1);
}

LRESULT CColorSelect::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    // Only clicks from this panel's buttons are answered; their other notices return 0.
    if (id >= kFirstButtonId && id < kFirstButtonId + m_colors.size()) {
        if (code != NM_CLICKED) {
            return 0;
        }
        CheckInGroup(*this, kSelectGroup, id);
        m_selected = int(id - kFirstButtonId);
        // Sends the button index in wParam and its colour in lParam.
        return SendMessageW(NM_COLORPICKED, WPARAM(m_selected), LPARAM(m_colors[m_selected]));
    }
    return MPanel::OnMessage(id, code, wParam, lParam);
}

void CColorSelect::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    // Reports the chosen index, -1 before any choice.
    properties.SetInt("selected", m_selected);
}

} // namespace tessel
