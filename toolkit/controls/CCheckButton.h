// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MButton.h"

#include <string>

namespace tessel {

/// The check box: a glyph in a 35-pixel box at the left and the title after it. Eight states are
/// cached side by side: normal, hover, pressed and disabled, unchecked (0..3) and checked (4..7).
/// The down picture is the checked glyph. A click toggles the check and sends NM_CLICKED (0, 0);
/// Space (while it has the keyboard focus) or its hot key toggles it and sends NM_KEYCHECK
/// (0, check). A disabled box refuses every change.
///
/// The check-type buttons share this class: each kind decides what a click does, how many slices
/// it caches and what a slice shows. Grouped kinds uncheck the other buttons of their group: the
/// enabled siblings under the same parent with the same class and the same, non-empty, group name.
class TESSEL_EXPORT CCheckButton : public MButton {
public:
    /// Width of the glyph's box at the left, and where the title starts.
    static constexpr int kGlyphBox = 35;
    static constexpr int kTitleLeft = 43;
    /// The title colour of the disabled slices (COLORREF).
    static constexpr COLORREF kDisabledText = 0x808080;

    CCheckButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                 BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"CCheckButton"; }
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
    void SetControlEnabled(BOOL on) override;
    /// Takes or drops the keyboard focus and repaints.
    void SetControlFocus(BOOL on) override;
    /// Adds "checked".
    void InspectControl(ControlProperties& properties) const override;

    BOOL GetCheck() const { return m_checked; }
    /// Sets the check; refused on a disabled button (the current check is returned). Repaints
    /// when it changed. Returns the resulting check.
    virtual BOOL SetCheck(BOOL on);
    /// Sets check and state and repaints, without touching the group and whatever the enabled state.
    BOOL SetControlCheck(BOOL on);
    /// The group; empty (the default) means none.
    void SetGroupName(const std::u16string& name) { m_group = name; }
    const std::u16string& GetGroupName() const { return m_group; }
    /// Unchecks the other buttons of the group (see the class comment).
    void ResetGroupCheck();

protected:
    /// What a completed click does to the check; the check box toggles it.
    virtual void OnClickCheck();
    /// What the hot key or Space does; the check box toggles. Returns whether the check changed.
    virtual bool OnKeyCheck();
    /// NM_CLICKED's lParam: 0 for most kinds.
    virtual LPARAM ClickParam() const { return 0; }
    int SliceCount() const override { return 8; }
    void DrawState(Graphics& g, int state, const IntRect& slice) override;
    /// The state for an appearance (normal, hover, pressed, disabled) and the current check.
    int StateFor(int appearance) const { return appearance + (m_checked ? 4 : 0); }
    /// Stores the check and its resting state; true when the check changed.
    bool StoreCheck(BOOL on);

    BOOL m_checked = 0;
    std::u16string m_group;
};

/// A check box that is set (never cleared) by a click, Space or its hot key, and unchecks the
/// rest of its group when it becomes checked, by click or by SetCheck.
class TESSEL_EXPORT CRadioButton : public CCheckButton {
public:
    CRadioButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                 BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"CRadioButton"; }
    BOOL SetCheck(BOOL on) override;

protected:
    void OnClickCheck() override;
    bool OnKeyCheck() override;
};

/// A picture button with a title that stays selected (slice 2) once clicked, unchecking the rest
/// of its group; SetCheck shows or clears the selection without touching the group.
class TESSEL_EXPORT CSelectButton : public CCheckButton {
public:
    CSelectButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                  BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"CSelectButton"; }

protected:
    void OnClickCheck() override;
    bool OnKeyCheck() override;
    int SliceCount() const override { return 4; }
    int ShownSlice() const override;
    void DrawState(Graphics& g, int state, const IntRect& slice) override;
};

/// A switch drawn from two strips (on and off) of equal frames; a click toggles it and sends
/// NM_CLICKED (0, new check).
class TESSEL_EXPORT CSwitchButton : public CCheckButton {
public:
    CSwitchButton(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"CSwitchButton"; }
    /// The on and off strips of `frames` frames each (normal, hover, pressed, disabled as far as
    /// there are frames), from the images folder; 0 when one cannot be loaded.
    BOOL SetImage(const std::u16string& onFile, const std::u16string& offFile, int frames);
    BOOL SetCheck(BOOL on) override;

protected:
    LPARAM ClickParam() const override { return m_checked; }
    int SliceCount() const override { return 2 * m_switchFrames; }
    int ShownSlice() const override;
    void DrawState(Graphics& g, int state, const IntRect& slice) override;

private:
    StateImage m_on;
    StateImage m_off;
    int m_switchFrames = 1;
};

} // namespace tessel
