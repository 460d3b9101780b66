// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"

#include <string>

namespace tessel {

/// A progress bar from 0 to a maximum. Drawn with a background and a foreground picture (nine-grid
/// with side borders), or a strip of two frames (track, bar), or without pictures as a thin line
/// with a bar along the bottom. It can run an endless animation and show its value as text.
class TESSEL_EXPORT MProgress : public MControlFont {
public:
    /// Control-timer ticks of the running animation, and how many make one step.
    static constexpr UINT kTickMs = 20;
    static constexpr int kTicksPerStep = 3;

    MProgress(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"MProgress"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlTimer() override;
    void InspectControl(ControlProperties& properties) const override;

    /// Sets the value, at most the maximum; negative values are ignored. Returns the value.
    int SetProgress(int value);
    int GetProgress() const { return m_value; }
    void SetMaxProgress(int maximum);
    int GetMaxProgress() const { return m_max; }
    /// Starts (from `value`) or stops the endless animation: one step every third tick, back to 0
    /// at the maximum. False when the window's timer cannot start.
    BOOL SetRun(BOOL on, int value = 0);
    BOOL IsRun() const { return m_running; }
    /// Shows the title, the value and "%" (when the maximum is 100) at the top.
    void EnableShowText(BOOL on);
    /// The background and foreground pictures from the window's image cache; 0 on failure.
    BOOL SetBackImage(const std::u16string& fileName);
    BOOL SetForeImage(const std::u16string& fileName);

private:
    int m_value = 0;
    int m_max = 100;
    BOOL m_running = 0;
    int m_ticks = 0;
    BOOL m_showText = 0;
    StateImage m_back;
    StateImage m_fore;
};

/// A level meter: a row of segments from a minimum to a maximum level (0 to 15 by default), lit
/// up to the current level. A release on a segment that changes the level selects it and sends
/// NM_CLICKED (level, 0).
class TESSEL_EXPORT MLevelCtrl : public MControlFont {
public:
    static constexpr int kSegmentHeight = 12;
    static constexpr int kGap = 5;

    MLevelCtrl(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"MLevelCtrl"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    void InspectControl(ControlProperties& properties) const override;

    /// Sets the level, clamped to the range; repaints when it changed.
    void SetLevelValue(int level);
    int GetLevelValue() const { return m_level; }
    /// The range of levels (a maximum below the minimum is the minimum).
    void SetLevelRange(int minimum, int maximum);
    /// The level of the segment under a point; -1 when none is.
    int LevelAt(CPoint point) const;
    /// A segment's place in window coordinates.
    CRect SegmentRect(int level) const;

private:
    int m_min = 0;
    int m_max = 15;
    int m_level = 0;
};

} // namespace tessel
