// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/keyboard/MToolWindow.h"
#include "toolkit/platform/draw/Font.h"

#include <optional>
#include <string>

namespace tessel {

/// The key balloon of a keyboard control: a dark 150 x 80 box above the key under the mouse with
/// the key's name and, below it, what the key does. Made by the keyboard control on its first
/// tip, hidden between uses, and destroyed with the control.
class TESSEL_EXPORT CKeyboardTips : public MToolWindow {
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 80;
    /// The background of the box (COLORREF) and the colour of both texts (ARGB).
    static constexpr COLORREF kBackColor = 0x232323;
    static constexpr Argb kTextColor = 0xFFFF3300;
    /// Hides the balloon when it fires.
    static constexpr UINT kHideTimer = 10;

    CKeyboardTips();

    const char16_t* GetWindowClassName() const override { return u"CKeyboardTips"; }

    /// Stores the three texts and the anchor (screen coordinates: the middle of the key's top
    /// edge) and, with a title, puts the box above the anchor and paints it at once. Where the box
    /// would leave the work area at the top it hangs below `below` (the middle of the key's
    /// bottom edge) instead, and it is pushed inside the work area sideways. Nothing changes when
    /// everything equals what is shown. Returns 1.
    int SetAirBladderMsg(const std::u16string& title, const std::u16string& text,
                         const std::u16string& detail, POINT anchor,
                         std::optional<POINT> below = std::nullopt);

    const std::u16string& GetTitle() const { return m_title; }
    const std::u16string& GetText() const { return m_text; }
    const std::u16string& GetDetail() const { return m_detail; }
    POINT GetAnchor() const { return m_anchor; }
    /// How many times the box was painted (for tests of repaint avoidance).
    int GetPaintCount() const { return m_paints; }

    LRESULT OnKillFocus() override;
    LRESULT OnTimer(UINT id) override;

protected:
    void PaintWindow(Graphics& g, int width, int height) override;

private:
    std::u16string m_title;
    std::u16string m_text;
    std::u16string m_detail;
    POINT m_anchor{};
    std::optional<POINT> m_below;
    std::optional<Font> m_titleFont;
    std::optional<Font> m_detailFont;
    int m_paints = 0;
};

} // namespace tessel
