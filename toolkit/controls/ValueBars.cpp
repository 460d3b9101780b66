// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/ValueBars.h"

#include "base/Utf.h"
#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

#include <algorithm>

namespace tessel {

namespace {

// Registered during static initialisation so the factory can make these classes by name.
[[maybe_unused]] const bool kProgressRegistered =
    ControlFactory::Register(u"MProgress", [](MObject* parent, UINT id, const CRect& rect, const char16_t*,
                                              BOOL visible, BOOL enabled) {
        return std::make_unique<MProgress>(parent, id, rect, visible, enabled);
    });
[[maybe_unused]] const bool kLevelRegistered =
    ControlFactory::Register(u"MLevelCtrl", [](MObject* parent, UINT id, const CRect& rect, const char16_t*,
                                               BOOL visible, BOOL enabled) {
        return std::make_unique<MLevelCtrl>(parent, id, rect, visible, enabled);
    });

constexpr UINT kRunTimer = 1;
// The nine-grid borders at the two ends of the progress pictures.
constexpr int kSideBorder = 4;
// Colours of the picture-less progress bar: a translucent grey track line and an opaque bar.
constexpr Argb kPlainLine = 0xC8646464, kPlainBar = 0xFFEA5413;
constexpr Argb kUnlit = 0xFF505050;

} // namespace

MProgress::MProgress(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {}

int MProgress::SetProgress(int value) {
    // Negative input changes nothing and reports the current value.
    if (value < 0) {
        return m_value;
    }
    // Values above the maximum are cut to it; a repaint happens only on a real change.
    value = std::min(value, m_max);
    if (value != m_value) {
        m_value = value;
        UpdateControl(1);
    }
    return m_value;
}

void MProgress::SetMaxProgress(int maximum) {
    // A negative maximum becomes 0, and the current value is pulled down to stay within it.
    m_max = std::max(0, maximum);
    m_value = std::min(m_value, m_max);
    UpdateControl(1);
}

BOOL MProgress::SetRun(BOOL on, int value) {
    if (!on) {
        if (m_manager) {
            m_manager->KillTimer(this, kRunTimer);
        }
        m_running = 0;
        return 1;
    }
    // A running animation keeps its timer; a second start only restarts it from `value`.
    if (!m_manager || (!m_running && !m_manager->SetTimer(this, kRunTimer, kTickMs))) {
        return 0;
    }
    m_running = 1;
    m_value = std::clamp(value, 0, m_max);
    m_ticks = 0;
    UpdateControl(1);
    return 1;
}

BOOL MProgress::OnControlTimer() {
    if (!m_running) {
        return 0;
    }
    if (++m_ticks % kTicksPerStep == 0) {
        // Steps every third tick and jumps back to 0 instead of reaching the maximum. With the
        // maximum at 100 the value runs 0 to 99; with a maximum of 0 it stays at 0.
        m_value = m_value + 1 >= m_max ? 0 : m_value + 1;
        UpdateControl(1);
    }
    return 1;
}

void MProgress::EnableShowText(BOOL on) {
    m_showText = on;
    UpdateControl(1);
}

BOOL MProgress::SetBackImage(const std::u16string& fileName) {
    return LoadCachedPicture(*this, fileName, m_back);
}

BOOL MProgress::SetForeImage(const std::u16string& fileName) {
    return LoadCachedPicture(*this, fileName, m_fore);
}

void MProgress::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    properties.SetInt("value", m_value);
}

BOOL MProgress::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const int w = m_rect.Width(), h = m_rect.Height();
        // Width of the bar, computed in 64 bits so large values cannot overflow. For example w =
        // 300, value 40, maximum 120 gives 100; a zero maximum draws no bar.
        const int filled = m_max > 0 ? int(int64_t(w) * m_value / m_max) : 0;
        auto frame = [&](const Surface& image, int sx, int sw, int sh, int width) {
            if (width > 0) {
                MRender::DrawImageFrameMID(c, image, {0, 0, width, h}, sx, 0, sw, sh, kSideBorder, 0,
                                           kSideBorder, 0);
            }
        };
        if (m_back.image || m_fore.image) {
            if (m_back.image) {
                // Background covers the whole width and the foreground only the filled part, so
                // the foreground is drawn second, on top.
                frame(*m_back.image, 0, m_back.width, m_back.height, w);
            }
            if (m_fore.image) {
                frame(*m_fore.image, 0, m_fore.width, m_fore.height, filled);
            }
        } else if (m_image) {
            // A strip: the first frame is the track, the second the bar.
            frame(*m_image, 0, m_frameWidth, m_frameHeight, w);
            // A strip of one frame draws that frame for both track and bar.
            frame(*m_image, m_frames > 1 ? m_frameWidth : 0, m_frameWidth, m_frameHeight, filled);
        } else {
            // Without pictures the track is a 1-pixel line above the bottom edge, and the bar is 3
            // pixels high along the bottom.
            c.FillRect({0, h - 2, w, 1}, kPlainLine);
            c.FillRect({0, h - 3, filled, 3}, kPlainBar);
        }
        if (m_showText) {
            const std::u16string text =
                m_title + base::ToUtf16(std::to_string(m_value)) + (m_max == 100 ? u"%" : u"");
            // The text sits in a fixed 60-by-20 box centred horizontally at the top.
            c.DrawText(text, {(w - 60) / 2, 0, 60, 20}, GetGDIFont(), m_textColors[0],
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    });
    return 1;
}

MLevelCtrl::MLevelCtrl(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {}

void MLevelCtrl::SetLevelRange(int minimum, int maximum) {
    m_min = minimum;
    // A maximum below the minimum collapses the range to one level, and the current level is
    // clamped into the new range.
    m_max = std::max(minimum, maximum);
    m_level = std::clamp(m_level, m_min, m_max);
    UpdateControl(1);
}

void MLevelCtrl::SetLevelValue(int level) {
    level = std::clamp(level, m_min, m_max);
    if (level == m_level) {
        return;
    }
    m_level = level;
    UpdateControl(1);
}

CRect MLevelCtrl::SegmentRect(int level) const {
    const int count = m_max - m_min + 1;
    // Segments share the width after the gaps. For example 245 pixels with the default 16 levels:
    // 245 − 75 = 170, and 170 / 16 gives segments 10 wide, placed every 15 pixels.
    const int width = std::max(0, (m_rect.Width() - kGap * (count - 1)) / count);
    const int i = level - m_min;
    const int x = m_rect.left + i * (width + kGap);
    // Segments are centred vertically at a fixed height.
    const int y = m_rect.top + (m_rect.Height() - kSegmentHeight) / 2;
    return {x, y, x + width, y + kSegmentHeight};
}

int MLevelCtrl::LevelAt(CPoint point) const {
    // Linear scan over all levels; the first segment containing the point wins, and gaps hit
    // nothing.
    for (int level = m_min; level <= m_max; ++level) {
        if (SegmentRect(level).Contains(point)) {
            return level;
        }
    }
    return -1;
}

BOOL MLevelCtrl::OnControlLButtonDown(UINT, CPoint) {
    // Claims the press only when enabled; the level changes on release.
    return m_enabled;
}

BOOL MLevelCtrl::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    const int level = LevelAt(point);
    // Releases in a gap, or on the current level, are handled but send nothing.
    if (level < 0 || level == m_level) {
        return 1;
    }
    m_level = level;
    UpdateControl(1);
    // The new level is sent as the WPARAM.
    SendMessageW(NM_CLICKED, WPARAM(level), 0);
    return 1;
}

void MLevelCtrl::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    properties.SetInt("value", m_level);
}

BOOL MLevelCtrl::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        for (int level = m_min; level <= m_max; ++level) {
            const CRect r = SegmentRect(level);
            // Window coordinates are shifted to the control's origin for the cached drawing.
            // Levels up to and including the current one use the selection colour.
            c.FillRect({r.left - m_rect.left, r.top - m_rect.top, r.Width(), r.Height()},
                       level <= m_level ? Manager::GetSelectColor() : kUnlit);
        }
    });
    return 1;
}

} // namespace tessel
