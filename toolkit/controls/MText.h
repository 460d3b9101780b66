// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"

#include <string>

namespace tessel {

/// A static label: the title in the text colour with the control's alignment, on one line with
/// an ellipsis or word-wrapped, over an optional back fill. Made disabled, so it takes no mouse
/// input.
class TESSEL_EXPORT MText : public MControlFont {
public:
    MText(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"MText"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;

    /// Fills the whole control with `color` (ARGB) beneath the text.
    void EnableTextBack(BOOL on, Argb color = 0xFF008000);
    void EnableMultiLine(BOOL on);
    BOOL IsMultiLine() const { return m_multiLine; }
    /// A one-pixel dark shadow under the text.
    void EnableShadow(BOOL on);
    /// Centres multi-line text vertically.
    void EnableVCenter(BOOL on);
    /// A second text and its colour, stored (and repainted) but not drawn by the label itself.
    void SetMarkText(const std::u16string& text, Argb color);
    void SetTitleMarkText(const std::u16string& title, const std::u16string& mark, Argb color);
    const std::u16string& GetMarkText() const { return m_markText; }
    int GetVirtualHeight() const { return 0; }

protected:
    /// The font the label draws with; the toolkit face by default.
    virtual const Font& TextFont() { return GetGDIFont(); }
    /// Whether multi-line text is centred vertically.
    virtual bool CentreMultiLine() const { return m_vCenter; }

    BOOL m_back = 0;
    Argb m_backColor = 0xFF008000;
    BOOL m_multiLine = 0;
    BOOL m_shadow = 0;
    BOOL m_vCenter = 0;
    std::u16string m_markText;
    Argb m_markColor = 0;
};

/// A label with its own "Arial" font of the control's size and style; multi-line text is
/// centred vertically.
class TESSEL_EXPORT CGDIText : public MText {
public:
    CGDIText(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible);
    const char16_t* GetClassNameW() const override { return u"CGDIText"; }

protected:
    const Font& TextFont() override;
    bool CentreMultiLine() const override { return true; }

private:
    std::optional<Font> m_arial;
    int m_arialSize = 0;
    int m_arialStyle = -1;
};

} // namespace tessel
