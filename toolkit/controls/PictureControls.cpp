// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/PictureControls.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/ImageCache.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/PaintManager.h"

#include <algorithm>

namespace tessel {

namespace {

// Wraps a picture control's constructor in a factory maker. The title argument the factory hands
// over is dropped, because these constructors take none.
template <typename T>
bool RegisterPicture(const char16_t* name) {
    return ControlFactory::Register(
        name, [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL enabled) {
            return std::make_unique<T>(parent, id, rect, visible, enabled);
        });
}

// Registration runs during static initialisation. The flag is kept only so that the call is made.
[[maybe_unused]] const bool kPhotoRegistered = RegisterPicture<CPhotoFrame>(u"CPhotoFrame");
[[maybe_unused]] const bool kSliderRegistered = RegisterPicture<CSliderPicture>(u"CSliderPicture");
[[maybe_unused]] const bool kGifRegistered = RegisterPicture<CGifPicture>(u"CGifPicture");

// Timer id passed with `this`, so each control's timer is kept apart by the control rather than by
// the id.
constexpr UINT kTimer = 1;

} // namespace

CPhotoFrame::CPhotoFrame(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {
    // A new frame stretches its picture until SetShowMode picks another mode.
    m_layout.mode = SHOW_MODE_STRETCH;
}

BOOL CPhotoFrame::SetPhotoFrame(const std::u16string& fileName, int frames) {
    const auto path = ImageCache::ResolveImagePath(ImageCache::ImagesFolder(), fileName);
    // A file that cannot be resolved or loaded leaves no picture at all, so a failed call also
    // drops the previous photo.
    m_photo = path ? MRender::LoadImageFromFile(*path) : nullptr;
    frames = std::max(frames, 1);
    // A strip is split into equal widths, for example 300 pixels with frames = 3 gives frames 100
    // wide; a zero or negative count is treated as 1.
    m_layout.frameWidth = m_photo ? m_photo->Width() / frames : 0;
    m_layout.frameHeight = m_photo ? m_photo->Height() : 0;
    UpdateControl(1);
    return m_photo != nullptr;
}

void CPhotoFrame::SetShowMode(enumShowMode mode, int corner) {
    m_layout.mode = mode;
    m_layout.corner = corner;
    UpdateControl(1);
}

void CPhotoFrame::SetState(int state) {
    // Repaints only on a real change, so repeated mouse moves in the same state cost nothing.
    if (state == m_state) {
        return;
    }
    m_state = state;
    UpdateControl(1);
}

BOOL CPhotoFrame::OnControlMouseMove(UINT, CPoint point) {
    const bool inside = m_rect.Contains(point);
    // While a press is held the pressed look stays, even when the mouse is dragged outside.
    if (!m_pressed) {
        SetState(inside && m_enabled ? 1 : 0);
    }
    return inside;
}

BOOL CPhotoFrame::OnControlLButtonDown(UINT, CPoint) {
    if (!m_enabled) {
        return 0;
    }
    m_pressed = true;
    SetState(2);
    SendMessageW(NM_PRESSED, 0, 0);
    return 1;
}

BOOL CPhotoFrame::OnControlLButtonUp(UINT, CPoint point) {
    // A click needs both a press that began on this control and a release inside it; a release
    // elsewhere only resets the look.
    const bool click = m_pressed && m_rect.Contains(point);
    m_pressed = false;
    SetState(m_rect.Contains(point) ? 1 : 0);
    if (click) {
        SendMessageW(NM_CLICKED, 0, 0);
    }
    return 1;
}

BOOL CPhotoFrame::DrawControl(Graphics& g, const CRect&) {
    DrawCached(*this, g, [this](Graphics& c) {
        const IntRect all{0, 0, m_rect.Width(), m_rect.Height()};
        if (m_photo) {
            // Works on a copy so the stored layout keeps its own alignment, while drawing uses the
            // control's current alignment.
            PictureLayout layout = m_layout;
            layout.hAlign = m_hAlign;
            layout.vAlign = m_vAlign;
            DrawPicture(c, m_photo->Frame(0), all, layout);
        }
        if (m_image) {
            // Clamps the state to the strip. For a two-frame strip the pressed state 2 draws frame
            // 1; with no frames it draws frame 0.
            const int frame = std::min(m_state, std::max(0, m_frames - 1));
            MRender::DrawImageFrame(c, *m_image, all, frame * m_frameWidth, 0, m_frameWidth, m_frameHeight,
                                    kFrameCorner);
        }
    });
    return 1;
}

CSliderPicture::CSliderPicture(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {
    // One frame, so the strip image is drawn whole.
    m_frames = 1;
}

BOOL CSliderPicture::SetRun(BOOL on, SLIDER_MODE mode) {
    if (!on) {
        if (m_manager) {
            m_manager->KillTimer(this, kTimer);
        }
        // Stopping shows the full picture at once, whatever part of the wipe had been reached.
        m_running = 0;
        m_revealed = 100;
        UpdateControl(1);
        return 1;
    }
    if (mode < SLIDER_LEFT_TO_RIGHT || mode > SLIDER_RIGHT_TO_LEFT || !m_manager) {
        return 0;
    }
    // An already running wipe keeps its timer and only restarts from nothing in the new direction.
    if (!m_running && !m_manager->SetTimer(this, kTimer, kTickMs)) {
        return 0;
    }
    m_mode = mode;
    m_running = 1;
    m_revealed = 0;
    UpdateControl(1);
    return 1;
}

BOOL CSliderPicture::OnControlTimer() {
    if (!m_running) {
        return 0;
    }
    // Each tick reveals one more hundredth, so a full wipe takes 100 ticks; at 100 the timer is
    // released.
    if (++m_revealed >= 100) {
        m_revealed = 100;
        m_running = 0;
        if (m_manager) {
            m_manager->KillTimer(this, kTimer);
        }
    }
    UpdateControl(1);
    return 1;
}

BOOL CSliderPicture::DrawControl(Graphics& g, const CRect&) {
    if (!m_image) {
        return 1;
    }
    DrawCached(*this, g, [this](Graphics& c) {
        const int w = m_rect.Width(), h = m_rect.Height();
        // Integer percentages. For example w = 200 and 37 revealed gives across = 74.
        const int across = w * m_revealed / 100, down = h * m_revealed / 100;
        IntRect shown{0, 0, w, h};
        if (m_mode == SLIDER_LEFT_TO_RIGHT) {
            shown = {0, 0, across, h};
        } else if (m_mode == SLIDER_TOP_TO_BOTTOM) {
            shown = {0, 0, w, down};
        } else {
            // Right to left, the revealed band is anchored at the right edge: with w = 200 and
            // across = 74 it starts at x = 126.
            shown = {w - across, 0, across, h};
        }
        if (shown.IsEmpty()) {
            return;
        }
        // The image is always drawn full size and only clipped, so the picture stays still while
        // the band grows over it.
        c.ClipRect(shown);
        c.DrawImage(*m_image, {0, 0, m_frameWidth, m_frameHeight}, IntRect{0, 0, w, h});
    });
    return 1;
}

CGifPicture::CGifPicture(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, u"", visible, enabled, 1) {}

BOOL CGifPicture::SetImage(const std::u16string& fileName, int) {
    if (!m_manager) {
        return 0;
    }
    // The cache owns the loaded animation; this control keeps raw pointers into it.
    const ImgResInfo* info = m_manager->GetImageCache().AddImgResInfo(fileName, 1);
    if (!info) {
        return 0;
    }
    m_animation = info->image.get();
    m_image = &info->Picture();
    m_frames = 1;
    // Frame size comes from the animation itself, which is why the `frames` argument is ignored.
    m_frameWidth = m_animation->Width();
    m_frameHeight = m_animation->Height();
    m_imagePath = fileName;
    m_frame = 0;
    // A new file can change the frame count, so the timer is re-evaluated.
    UpdateTimer();
    UpdateControl(1);
    return 1;
}

int CGifPicture::GetFrameCount() const {
    return m_animation ? m_animation->FrameCount() : 0;
}

BOOL CGifPicture::SetRunState(BOOL on, int frame) {
    if (GetFrameCount() <= 1) {
        return 0;
    }
    m_run = on;
    // A start frame outside the animation is clamped, for example 12 on an 8-frame animation
    // becomes 7.
    m_frame = std::clamp(frame, 0, GetFrameCount() - 1);
    m_ticks = 0;
    UpdateTimer();
    UpdateControl(1);
    return 1;
}

void CGifPicture::SetMouseMoveActive(BOOL on) {
    m_mouseActive = on;
    UpdateTimer();
}

void CGifPicture::UpdateTimer() {
    // The timer runs only when animation is on, there is more than one frame, and (with mouse
    // activation) the mouse is over the control.
    const bool wanted = m_run && GetFrameCount() > 1 && (!m_mouseActive || m_hover);
    // Nothing to do when the timer is already in the wanted state, which keeps SetTimer from being
    // called again on every mouse move.
    if (wanted == m_timerOn || !m_manager) {
        return;
    }
    if (wanted) {
        // Records the timer as on only when the window actually started it.
        m_timerOn = m_manager->SetTimer(this, kTimer, kTickMs) != 0;
    } else {
        m_manager->KillTimer(this, kTimer);
        m_timerOn = false;
    }
}

BOOL CGifPicture::OnControlMouseMove(UINT, CPoint point) {
    const bool hover = m_rect.Contains(point);
    if (hover != m_hover) {
        m_hover = hover;
        UpdateTimer();
    }
    return hover;
}

BOOL CGifPicture::OnControlTimer() {
    // Ticks that arrive after the timer was stopped are ignored.
    if (!m_timerOn) {
        return 0;
    }
    if (++m_ticks % kTicksPerFrame == 0) {
        // Wraps to the first frame, for example frame 7 of 8 goes to 0; the max guards the modulo
        // against an empty animation.
        m_frame = (m_frame + 1) % std::max(1, GetFrameCount());
        UpdateControl(1);
    }
    return 1;
}

void CGifPicture::InspectControl(ControlProperties& properties) const {
    MControlFont::InspectControl(properties);
    // The current frame is reported as the control's value.
    properties.SetInt("value", m_frame);
}

BOOL CGifPicture::DrawControl(Graphics& g, const CRect&) {
    if (!m_animation) {
        return 1;
    }
    DrawCached(*this, g, [this](Graphics& c) {
        const Surface& frame = m_animation->Frame(m_frame);
        c.DrawImage(frame, {0, 0, frame.Width(), frame.Height()},
                    IntRect{0, 0, m_rect.Width(), m_rect.Height()});
    });
    return 1;
}

} // namespace tessel
