// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MPopupWnd.h"

namespace tessel {

/// A pop-up that drops from a control (a combo box's list, a menu). While it is shown it holds the
/// pointer grab, so a press anywhere outside it reaches it and closes it, even where no window
/// manager hands out activation (a bare X server, some tiling set-ups); the press is taken, never
/// passed to what lies beneath. Escape closes it too. It also closes when it loses activation.
class TESSEL_EXPORT MDropWnd : public MPopupWnd {
public:
    MDropWnd();
    ~MDropWnd() override;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Window dragging off: a press on the pop-up's empty parts must not move it.
    BOOL OnInitDialog() override;
    void OnDestroyMessage(HWND hwnd) override;

    /// Takes the pointer grab (done when the window shows); false without a window.
    BOOL HoldPointer();
    /// Whether a close was asked for (posted, the window may still exist).
    BOOL IsClosing() const { return m_closing; }
    /// Posts WM_CLOSE once and lets the grab go.
    void CloseWindow() override;

    /// A key pressed while the pop-up has the focus; Escape closes by default. Return 1 when
    /// taken.
    virtual BOOL OnPopupKey(UINT vk, UINT modifiers);
    /// A press outside the pop-up (screen point); closes it by default.
    virtual void OnOutsidePress(POINT screen);

protected:
    BOOL m_closing = 0;
};

} // namespace tessel
