// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/LoadingWnd.h"

#include "toolkit/core/MRender.h"
#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

// The close picture is a strip of this many equal frames side by side, and the button state picks
// one by its index (Normal 0, Hover 1, Pressed 2). A strip 120 pixels wide gives frames 30 pixels
// wide.
constexpr int kCloseFrames = 4;
// The close button's distance from the right edge and from the top.
constexpr int kCloseRight = 39;
constexpr int kCloseTop = 10;
// The corner size used when the background picture is stretched over the window as a nine-grid.
constexpr int kBackCorner = 10;

} // namespace

LoadingWnd::LoadingWnd() = default;

// The animation and logo are loaded before the window exists, so they are in place for its first
// paint. The close picture is loaded later, in OnInitDialog.
HWND LoadingWnd::CreateDlg(HWND parent, const RECT& rect) {
    LoadGifImage(u"loading/loading.gif");
    LoadLogoImage(u"logo/logo_loading.png");
    return Create(parent, u"Loading Window", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, rect);
}

// A new picture restarts at frame 0, so m_frame never indexes past the new picture's frames.
BOOL LoadingWnd::LoadGifImage(const std::u16string& fileName) {
    m_animation = LoadSkinImage(fileName);
    m_frame = 0;
    return m_animation != nullptr;
}

BOOL LoadingWnd::LoadLogoImage(const std::u16string& fileName) {
    m_logo = LoadSkinImage(fileName);
    return m_logo != nullptr;
}

int LoadingWnd::GetFrameCount() const {
    return m_animation ? m_animation->FrameCount() : 0;
}

// OnSize runs once with the current client size, so m_closeRect is set before the first mouse
// message or paint is handled. This happens after the close picture is loaded, because its size is
// needed.
BOOL LoadingWnd::OnInitDialog() {
    SetTimer(kAnimationTimer, kTickMs);
    m_close = LoadSkinImage(u"img_sys_close.png");
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    return 1;
}

LRESULT LoadingWnd::OnSize(UINT type, int width, int height) {
    const int frameWidth = m_close ? m_close->Width() / kCloseFrames : 0;
    const int frameHeight = m_close ? m_close->Height() : 0;
    // The button is one frame wide. Example: a client 300 wide with a 120-wide strip gives left
    // 261, right 291 and top 10. Without the close picture the rectangle is empty, so no point
    // falls inside it.
    m_closeRect = {width - kCloseRight, kCloseTop, width - kCloseRight + frameWidth, kCloseTop + frameHeight};
    return MToolWindow::OnSize(type, width, height);
}

LRESULT LoadingWnd::OnTimer(UINT id) {
    if (id != kAnimationTimer) {
        return 0;
    }
    // With 18 ms ticks and a divider of 2, the frame moves every 36 ms. A 12-frame picture wraps
    // from 11 back to 0.
    ++m_ticks;
    if (m_ticks % kFrameDivider != 0) {
        return 0;
    }
    // The animation runs through the frames the picture has, then starts again.
    const int frames = GetFrameCount();
    // When there is no animation, frames is 0 and the frame stays at 0.
    m_frame = frames > 0 ? (m_frame + 1) % frames : 0;
    PaintNow();
    return 0;
}

void LoadingWnd::SetButtonState(ButtonState state) {
    // Only a real change repaints, and only the button's rectangle, without erasing.
    if (state == m_buttonState) {
        return;
    }
    m_buttonState = state;
    InvalidateRect(m_closeRect, 0);
}

LRESULT LoadingWnd::OnMouseMove(UINT flags, CPoint point) {
    // TrackMouseEvent reports a single leave. m_tracking is cleared in OnMouseLeave, so the next
    // move arms tracking again.
    if (!m_tracking) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = m_hwnd;
        track.dwHoverTime = 400;
        m_tracking = TrackMouseEvent(&track) != 0;
    }
    if (!m_closeRect.Contains(point)) {
        SetButtonState(ButtonState::Normal);
    } else if (!(flags & MK_LBUTTON)) {
        SetButtonState(ButtonState::Hover);
    }
    return 0;
}

LRESULT LoadingWnd::OnMouseLeave() {
    m_tracking = false;
    SetButtonState(ButtonState::Normal);
    return 0;
}

LRESULT LoadingWnd::OnLButtonDown(UINT, CPoint point) {
    SetButtonState(m_closeRect.Contains(point) ? ButtonState::Pressed : ButtonState::Normal);
    return 0;
}

LRESULT LoadingWnd::OnLButtonUp(UINT, CPoint point) {
    // A release inside the rectangle counts as a click, whether or not the press began there. The
    // window does not close itself; its parent does when it gets kCloseMessage.
    if (!m_closeRect.Contains(point)) {
        SetButtonState(ButtonState::Normal);
        return 0;
    }
    SetButtonState(ButtonState::Hover);
    if (GetParentHwnd()) {
        ::tessel::PostMessageW(GetParentHwnd(), kCloseMessage, 0, 0);
    }
    return 0;
}

// The layers are painted back to front: the background (skin nine-grid or plain face), then the
// logo, the animation frame and finally the close button.
void LoadingWnd::PaintWindow(Graphics& g, int width, int height) {
    if (m_backImage) {
        MRender::DrawImageFrame(g, m_backImage->Frame(0), {0, 0, width, height}, 0, 0, m_backImage->Width(),
                                m_backImage->Height(), kBackCorner);
    } else {
        g.FillRect({0, 0, width, height}, kPlainFace);
    }
    if (m_logo) {
        // The logo's bottom sits 20 pixels above the animation box. Example: a height of 300 puts
        // the box top at 121, so a 40-high logo has its top at 61.
        const int top = (height - kAnimationHeight) / 2 - m_logo->Height() - 20;
        g.DrawImage(m_logo->Frame(0), (width - m_logo->Width()) / 2, top);
    }
    if (m_animation) {
        const Surface& frame = m_animation->Frame(m_frame);
        // Each frame is centred in the fixed 232 x 58 box, which is itself centred in the window,
        // so frames of differing sizes stay in one place.
        const int boxX = (width - kAnimationWidth) / 2, boxY = (height - kAnimationHeight) / 2;
        g.DrawImage(frame, boxX + (kAnimationWidth - frame.Width()) / 2,
                    boxY + (kAnimationHeight - frame.Height()) / 2);
    }
    if (m_close) {
        const int frameWidth = m_close->Width() / kCloseFrames;
        // The source rectangle selects the strip frame by state index. The destination is the
        // button rectangle, drawn at the frame's own size.
        g.DrawImage(m_close->Frame(0),
                    IntRect{int(m_buttonState) * frameWidth, 0, frameWidth, m_close->Height()},
                    RectF(m_closeRect.left, m_closeRect.top, frameWidth, m_close->Height()));
    }
}

} // namespace tessel
