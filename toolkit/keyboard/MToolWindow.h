// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MWindow.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/draw/Graphics.h"
#include "toolkit/platform/draw/Image.h"

#include <memory>
#include <string>

namespace tessel {

/// The common part of the toolkit's small pop-up windows that paint themselves without controls
/// (the key balloon, the window balloon and the loading window): message dispatch to virtual
/// handlers, a background image, and painting into the window's picture with rounded corners.
///
/// The corners (radius 3, none when maximised) are transparent pixels of a per-pixel-alpha window
/// where the screen has a compositor; without one the window is opaque and its corners square.
/// The pop-ups never take the activation from the window that shows them. The object must
/// outlive its window; its destructor destroys the window.
class TESSEL_EXPORT MToolWindow : public MWindow {
public:
    /// The corner radius of the window's shape.
    static constexpr int kCornerRadius = 3;
    /// Posted to end the window; it becomes WM_CLOSE with the same parameters.
    static constexpr UINT kUserClose = WM_USER + 66;

    MToolWindow();
    ~MToolWindow() override;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Virtual operations, in this order.
    /// Posts WM_CLOSE with the same parameters; returns 1.
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    /// Posts WM_CLOSE (0, 0).
    virtual void CloseWindow();
    /// Drops caption and sizing frame, adds clip-siblings and clip-children; the extended style
    /// becomes a tool window that is never activated, layered where a compositor exists.
    virtual LRESULT OnCreate(const CREATESTRUCTW* create);
    /// Rounds the corners (square when maximised) and repaints.
    virtual LRESULT OnSize(UINT type, int width, int height);
    virtual LRESULT OnMouseMove(UINT flags, CPoint point);
    virtual LRESULT OnMouseLeave();
    virtual LRESULT OnMouseHover(UINT flags, CPoint point);
    virtual LRESULT OnLButtonDown(UINT flags, CPoint point);
    virtual LRESULT OnLButtonUp(UINT flags, CPoint point);
    virtual LRESULT OnRButtonDown(UINT flags, CPoint point);
    virtual LRESULT OnRButtonUp(UINT flags, CPoint point);
    virtual LRESULT OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual LRESULT OnSetFocus();
    virtual LRESULT OnKillFocus();
    /// Paints the window: PaintWindow into its picture, then the corners cut.
    virtual LRESULT OnPaint();
    virtual LRESULT OnTimer(UINT id);
    virtual LRESULT OnClose();
    virtual LRESULT OnDestroy();

    /// Loads the background picture from the images folder; 0 (and none) when it fails.
    BOOL LoadBKImage(const std::u16string& fileName);
    /// The same from a picture resource of the program.
    BOOL LoadBKImage(int resourceId, const std::u16string& resourceType);
    void SetBackMode(enumBackMode mode, int border) {
        m_backMode = mode;
        m_backBorder = border;
    }
    const Image* GetBKImage() const { return m_backImage.get(); }
    /// The corner radius in use: kCornerRadius, or 0 when maximised or when the screen shows no
    /// transparency.
    int GetCornerRadius() const { return m_cornerRadius; }

    /// Whether the screen shows per-pixel transparency (a compositor runs).
    static bool HasTransparency();

protected:
    /// Draws the window's face into its picture (client coordinates); the picture starts fully
    /// transparent.
    virtual void PaintWindow(Graphics& g, int width, int height) = 0;
    /// Invalidates the whole window and paints it now.
    void PaintNow();
    /// Shows the window without activating it (or hides it).
    void Show(bool on);

    std::unique_ptr<Image> m_backImage;
    enumBackMode m_backMode = BACK_MODE_FRAME;
    int m_backBorder = 18;
    int m_cornerRadius = kCornerRadius;
};

/// Clears the pixels of the `width` x `height` picture outside a rounded rectangle of `radius`
/// (they become fully transparent); nothing for a radius below 1.
TESSEL_EXPORT void CutRoundCorners(Graphics& g, int width, int height, int radius);

/// Loads a picture of the images folder; null when it cannot be read. The caller owns it.
TESSEL_EXPORT std::unique_ptr<Image> LoadSkinImage(const std::u16string& fileName);

} // namespace tessel
