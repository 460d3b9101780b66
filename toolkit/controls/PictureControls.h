// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MPicture.h"
#include "toolkit/core/MControlFont.h"

#include <memory>
#include <string>

namespace tessel {

/// A picture under a frame. The picture (SetPhotoFrame) is owned and drawn by show mode; the
/// frame is the strip image (SetImage), drawn as a nine-grid with 12-pixel corners from frame 0
/// normally, 1 under the mouse and 2 while pressed (the last frame when the strip has fewer). A
/// press sends NM_PRESSED (0, 0), a release inside after a press NM_CLICKED (0, 0).
class TESSEL_EXPORT CPhotoFrame : public MControlFont {
public:
    static constexpr int kFrameCorner = 12;

    CPhotoFrame(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"CPhotoFrame"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;

    /// Loads the picture from the images folder (a strip of `frames`); 0 when it cannot be loaded.
    BOOL SetPhotoFrame(const std::u16string& fileName, int frames = 1);
    /// How the picture fills the control (see MPicture).
    void SetShowMode(enumShowMode mode, int corner = 4);
    /// 0 normal, 1 hover, 2 pressed.
    int GetState() const { return m_state; }

private:
    void SetState(int state);

    std::unique_ptr<Image> m_photo;
    PictureLayout m_layout;
    int m_state = 0;
    bool m_pressed = false;
};

/// The directions of a picture's wipe.
enum SLIDER_MODE { SLIDER_LEFT_TO_RIGHT = 1, SLIDER_TOP_TO_BOTTOM = 2, SLIDER_RIGHT_TO_LEFT = 3 };

/// A picture (the strip image, stretched to the control) revealed by a wipe that advances one
/// hundredth of the control per control-timer tick until the picture is whole.
class TESSEL_EXPORT CSliderPicture : public MControlFont {
public:
    static constexpr UINT kTickMs = 20;

    CSliderPicture(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"CSliderPicture"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlTimer() override;

    /// Starts the wipe from nothing in the given direction, or stops it and shows the whole
    /// picture. False when the wipe cannot start (no window, or a direction out of range).
    BOOL SetRun(BOOL on, SLIDER_MODE mode = SLIDER_LEFT_TO_RIGHT);
    BOOL IsRun() const { return m_running; }
    /// How much is revealed, 0 to 100.
    int GetRevealed() const { return m_revealed; }

private:
    SLIDER_MODE m_mode = SLIDER_LEFT_TO_RIGHT;
    int m_revealed = 100;
    BOOL m_running = 0;
};

/// An animated GIF from the window's image cache, its current frame stretched to the control. A
/// running animation moves on one frame every fifth control-timer tick and wraps. With
/// SetMouseMoveActive it runs only while the mouse is over it.
class TESSEL_EXPORT CGifPicture : public MControlFont {
public:
    static constexpr UINT kTickMs = 20;
    static constexpr int kTicksPerFrame = 5;

    CGifPicture(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"CGifPicture"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL OnControlTimer() override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    /// Loads the animation; its frames come from the file, not from `frames`.
    BOOL SetImage(const std::u16string& fileName, int frames) override;
    using MControlFont::SetImage;
    void InspectControl(ControlProperties& properties) const override;

    /// Starts or stops the animation at `frame`; 0 (nothing) for a picture of one frame.
    BOOL SetRunState(BOOL on, int frame = 0);
    void SetMouseMoveActive(BOOL on);
    int GetFrameCount() const;
    int GetFrame() const { return m_frame; }
    /// Whether the frames are moving now.
    bool IsAnimating() const { return m_timerOn; }

private:
    /// Starts or stops the timer as the run state and the mouse say.
    void UpdateTimer();

    const Image* m_animation = nullptr; // owned by the window's image cache
    int m_frame = 0;
    int m_ticks = 0;
    BOOL m_run = 0;
    BOOL m_mouseActive = 0;
    bool m_hover = false;
    bool m_timerOn = false;
};

} // namespace tessel
