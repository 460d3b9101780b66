// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/keyboard/MToolWindow.h"
#include "toolkit/platform/draw/Font.h"

#include <memory>
#include <optional>
#include <string>

namespace tessel {

/// The text balloon of a toolkit window (one per window, kept by its paint manager): a skinned
/// box beside an anchor point with one or more lines of text. Every type but
/// AIRBLADDER_TYPE_STAY hides itself 5 seconds after it was set.
class TESSEL_EXPORT MAirBladder : public MToolWindow {
public:
    /// Hides the balloon when it fires.
    static constexpr UINT kHideTimer = 10;
    static constexpr UINT kHideAfterMs = 5000;
    static constexpr int kFontSize = 14;
    static constexpr Argb kTextColor = 0xFE141414;
    /// The corner of the background's nine-grid.
    static constexpr int kBackCorner = 6;

    MAirBladder();

    const char16_t* GetWindowClassName() const override { return u"MAirBladder"; }

    /// Stores the text, the anchor (screen coordinates), the type and the side of the anchor the
    /// balloon opens on, then sizes and places the window for the text (inside the work area) and
    /// paints it; unless the type is AIRBLADDER_TYPE_STAY, the balloon hides after 5 s. Nothing
    /// happens when all four equal what is stored; an empty text leaves the window where it was.
    /// Returns 1.
    int SetAirBladderMsg(const std::u16string& text, POINT anchor, int type, int mode);
    /// The arrow pictures; loaded and kept, not drawn.
    BOOL LoadArrowLImage(const std::u16string& fileName);
    BOOL LoadArrowRImage(const std::u16string& fileName);
    BOOL LoadArrowTImage(const std::u16string& fileName);

    const std::u16string& GetText() const { return m_text; }
    int GetLineCount() const { return m_lines; }
    int GetMode() const { return m_mode; }
    int GetType() const { return m_type; }

    LRESULT OnKillFocus() override;
    LRESULT OnTimer(UINT id) override;

protected:
    void PaintWindow(Graphics& g, int width, int height) override;

private:
    void AutoFit();
    const Font& TextFont();

    std::u16string m_text;
    POINT m_anchor{};
    int m_type = -1;
    int m_mode = -1;
    int m_lines = 1;
    int m_textHeight = 0;
    bool m_centred = false;
    std::optional<Font> m_font;
    std::unique_ptr<Image> m_arrowLeft;
    std::unique_ptr<Image> m_arrowRight;
    std::unique_ptr<Image> m_arrowTop;
};

/// Where a window balloon goes for a text of `lines` lines, `textWidth` wide and `lineHeight`
/// high per line, opening on side `mode` of `anchor` (screen coordinates); empty for an unknown
/// mode.
TESSEL_EXPORT RECT AirBladderRect(POINT anchor, int mode, int lines, int textWidth, int lineHeight);

} // namespace tessel
