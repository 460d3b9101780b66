// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/keyboard/MToolWindow.h"

#include <memory>
#include <string>

namespace tessel {

/// A splash window: the logo, an animated picture below it and a close button in the top-right
/// corner, on a skinned or white translucent face. The close button posts kCloseMessage (0, 0) to
/// the parent window, which closes the splash (CloseWindow). The object must outlive its window.
class TESSEL_EXPORT LoadingWnd : public MToolWindow {
public:
    /// Posted to the parent when the close button is clicked.
    static constexpr UINT kCloseMessage = 1524;
    /// The animation timer and its period; the picture moves on every second tick.
    static constexpr UINT kAnimationTimer = 100;
    static constexpr UINT kTickMs = 18;
    static constexpr int kFrameDivider = 2;
    /// The box the animation is centred in.
    static constexpr int kAnimationWidth = 232;
    static constexpr int kAnimationHeight = 58;
    /// The face without a background picture.
    static constexpr Argb kPlainFace = 0xF0FFFFFF;

    enum class ButtonState { Normal = 0, Hover = 1, Pressed = 2 };

    LoadingWnd();

    const char16_t* GetWindowClassName() const override { return u"LoadingWnd"; }

    /// Loads the animation and the logo, then makes the window at `rect` (screen coordinates),
    /// owned by `parent`, and shows it. Returns the window; null when it cannot be made.
    HWND CreateDlg(HWND parent, const RECT& rect);
    /// The animated picture (a GIF) from the images folder; its frame count drives the animation.
    /// 0 when it cannot be read (no animation is shown).
    BOOL LoadGifImage(const std::u16string& fileName);
    /// The same for any picture of one or more frames.
    BOOL LoadAnimateImage(const std::u16string& fileName) { return LoadGifImage(fileName); }
    /// The logo above the animation.
    BOOL LoadLogoImage(const std::u16string& fileName);

    int GetFrameCount() const;
    int GetCurrentFrame() const { return m_frame; }
    ButtonState GetButtonState() const { return m_buttonState; }
    /// The close button's place (client coordinates).
    const CRect& GetCloseRect() const { return m_closeRect; }

    BOOL OnInitDialog() override;
    LRESULT OnSize(UINT type, int width, int height) override;
    LRESULT OnTimer(UINT id) override;
    LRESULT OnMouseMove(UINT flags, CPoint point) override;
    LRESULT OnMouseLeave() override;
    LRESULT OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT OnLButtonUp(UINT flags, CPoint point) override;

protected:
    void PaintWindow(Graphics& g, int width, int height) override;

private:
    void SetButtonState(ButtonState state);

    std::unique_ptr<Image> m_animation;
    std::unique_ptr<Image> m_logo;
    std::unique_ptr<Image> m_close;
    CRect m_closeRect;
    ButtonState m_buttonState = ButtonState::Normal;
    bool m_tracking = false;
    int m_ticks = 0;
    int m_frame = 0;
};

} // namespace tessel
