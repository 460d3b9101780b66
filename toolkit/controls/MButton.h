// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"

#include <functional>
#include <string>

namespace tessel {

/// The push button: a nine-grid state picture with the title. Every state (normal, hover,
/// pressed, disabled) is drawn once, side by side, into the drawing cache; a state change shows
/// another slice of it without drawing again, while a title, picture or enabled change rebuilds
/// it. Sends NM_PRESSED when pressed and NM_CLICKED when a press on it is released on it.
class TESSEL_EXPORT MButton : public MControlFont {
public:
    enum State : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
    /// The nine-grid corner until SetFrameSize gives another.
    static constexpr int kDefaultCorner = 12;

    MButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"MButton"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    /// The hot key is taken without a notification; Space or Enter while the button has the
    /// keyboard focus clicks it (NM_CLICKED).
    BOOL OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) override;
    void SetControlEnabled(BOOL on) override;

    /// Stores an icon strip of `frames` frames from the images folder (it is not drawn); 0 when
    /// it cannot be loaded.
    BOOL SetIconImage(const std::u16string& fileName, int frames);
    /// The corner size of the nine-grid.
    void SetFrameSize(int size);
    int GetFrameSize() const { return m_frameSize; }
    /// Where the title goes, relative to the button; empty (the default) means the whole button.
    void SetTextRect(const CRect& rect);
    int GetState() const { return m_state; }
    /// How many times the drawing cache was drawn (every state at once).
    int GetCacheBuilds() const { return m_cacheBuilds; }

protected:
    /// Draws slice `state` of the cache into `slice` (cache coordinates).
    virtual void DrawState(Graphics& g, int state, const IntRect& slice);
    /// How many slices the cache holds.
    virtual int SliceCount() const { return 4; }
    /// The slice shown now.
    virtual int ShownSlice() const { return m_state; }
    /// The title in the state's colour, centred on one line, in the slice or the text rectangle.
    void DrawTitle(Graphics& g, const IntRect& slice, Argb color, uint32_t extraFormat = 0);
    /// The state picture of slot 0..3 as a nine-grid over the slice.
    void DrawStateFrame(Graphics& g, int slot, const IntRect& slice);
    /// The state picture of slot 0..3 centred in `box` at its own size.
    void DrawStateCentred(Graphics& g, int slot, const IntRect& box, uint8_t alpha = 255);
    /// Sets the state; asks for a repaint (the cache stays) when it changed. True when it did.
    bool SetState(int state);
    /// Called when the mouse enters (true) or leaves (false) the button.
    virtual void OnHoverChange(bool inside);

    int m_state = kNormal;
    BOOL m_pressed = 0;
    int m_frameSize = 8;
    bool m_frameSizeSet = false;
    CRect m_textRect;
    const Surface* m_icon = nullptr; // owned by the window's image cache
    int m_iconFrames = 0;
    bool m_hovering = false;
    int m_cacheBuilds = 0;
};

/// A button showing only its state picture, centred at its own size. The hand cursor shows while
/// the mouse is over it; with a balloon mode, the window's balloon shows the title beside it.
class TESSEL_EXPORT CImageButton : public MButton {
public:
    CImageButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                 BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"CImageButton"; }
    /// 0 no balloon, 1 a balloon opening right of the right edge, 2 left of the left edge, both
    /// at mid-height.
    void SetAlrBladderMode(int mode) { m_balloonMode = mode; }
    int GetAlrBladderMode() const { return m_balloonMode; }

protected:
    void DrawState(Graphics& g, int state, const IntRect& slice) override;
    void OnHoverChange(bool inside) override;

private:
    int m_balloonMode = 0;
};

/// A button with fixed title colours (grey disabled, yellow pressed, olive otherwise) and the hand
/// cursor.
class TESSEL_EXPORT MButton2 : public MButton {
public:
    MButton2(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"MButton2"; }

protected:
    void DrawState(Graphics& g, int state, const IntRect& slice) override;
};

/// A button that is only its title, in a colour per state.
class TESSEL_EXPORT CTextButton : public MButton {
public:
    CTextButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"CTextButton"; }
    /// The title colours (ARGB) of the normal, hover, pressed and disabled states; rebuilds.
    void SetTextButtonColor(Argb normal, Argb hover, Argb pressed, Argb disabled);

protected:
    void DrawState(Graphics& g, int state, const IntRect& slice) override;
};

/// The layer switch of the key page: a small icon at the left and the bold title, slice 2 while
/// checked. It sends NM_PRESSED on a press and NM_CLICKED on any release over it.
class TESSEL_EXPORT LayerButton : public MButton {
public:
    static constexpr int kIconWidth = 26;
    static constexpr int kIconHeight = 15;

    LayerButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                BOOL enabled);
    const char16_t* GetClassNameW() const override { return u"LayerButton"; }
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    void InspectControl(ControlProperties& properties) const override;

    /// Shows the checked (selected) look; repaints when it changed. Returns the check.
    BOOL SetCheck(BOOL on);
    BOOL GetCheck() const { return m_checked; }
    /// The icons of the four states, from the images folder; 0 when one cannot be loaded.
    BOOL SetNormalIcon(const std::u16string& fileName) { return SetIcon(0, fileName); }
    BOOL SetHoverIcon(const std::u16string& fileName) { return SetIcon(1, fileName); }
    BOOL SetDownIcon(const std::u16string& fileName) { return SetIcon(2, fileName); }
    BOOL SetDisableIcon(const std::u16string& fileName) { return SetIcon(3, fileName); }

protected:
    void DrawState(Graphics& g, int state, const IntRect& slice) override;
    int ShownSlice() const override;

private:
    BOOL SetIcon(int slot, const std::u16string& fileName);

    BOOL m_checked = 0;
    StateImage m_icons[4];
};

} // namespace tessel
