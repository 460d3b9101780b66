// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/MControlFont.h"

#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/Manager.h"
#include "toolkit/core/PaintManager.h"

#include <algorithm>
#include <iterator>

namespace tessel {

MControlFont::MControlFont(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                           BOOL enabled, BOOL responsive)
    : MControl(parent, id, rect, visible, enabled, responsive), m_title(title ? title : u""),
      m_fontFace(Manager::GetFontName()), m_fontSize(Manager::GetFontWidth()) {}

// Only drops the cached font, so GetGDIFont rebuilds it on next use. Unlike SetTitle, it does not
// repaint.
void MControlFont::SetTextFont(const std::u16string& name) {
    m_fontFace = name;
    m_gdiFont.reset();
}

// Writes only slot 0, the normal colour. The hover, pressed and disabled colours keep their
// values; SetTextColors sets all four.
void MControlFont::SetTextColor(Argb color) {
    m_textColors[0] = color;
}

// Shared by both SetImage overloads. A null info returns 0 before any field changes, so the old
// strip, frame size and frame count all stay.
BOOL MControlFont::TakeStrip(const ImgResInfo* info, int frames) {
    if (!info) {
        return 0; // the previous image stays
    }
    m_image = &info->Picture();
    // The frame count is raised to at least 1 so the next division never divides by zero. For
    // example, a 400-pixel strip with 4 frames gives 100-pixel frames, and with 0 frames it gives
    // one 400-pixel frame.
    m_frames = frames < 1 ? 1 : frames;
    m_frameWidth = info->Picture().Width() / m_frames;
    // The frame height comes from the cache entry's height, not from the picture.
    m_frameHeight = info->height;
    UpdateControl(1, 0);
    return 1;
}

BOOL MControlFont::SetImage(int resourceId, const std::u16string& resourceType, int frames) {
    if (!m_manager) {
        return 0;
    }
    // This overload never touches m_imagePath, so GetImagePath keeps whatever path the file
    // overload last stored.
    return TakeStrip(m_manager->GetImageCache().AddImgResInfo(resourceId, resourceType, frames, true),
                     frames);
}

BOOL MControlFont::SetImage(const std::u16string& fileName, int frames) {
    if (!m_manager) {
        return 0;
    }
    if (!TakeStrip(m_manager->GetImageCache().AddImgResInfo(fileName, frames), frames)) {
        return 0;
    }
    // The path is stored only after TakeStrip succeeds, so a failed load leaves both the picture
    // and the path unchanged.
    m_imagePath = fileName;
    return 1;
}

BOOL MControlFont::SetStateImage(int state, const std::u16string& fileName) {
    if (!m_manager) {
        return 0;
    }
    // A state picture is always loaded as a single frame, and its whole width becomes the drawn
    // width.
    const ImgResInfo* info = m_manager->GetImageCache().AddImgResInfo(fileName, 1);
    if (!info) {
        return 0;
    }
    // The state selects the slot: 0 normal, 1 hover, 2 pressed, 3 disabled, as passed by the
    // SetNormalImage to SetDisableImage wrappers.
    m_stateImages[state] = {&info->Picture(), info->Picture().Width(), info->height};
    UpdateControl(1, 0);
    return 1;
}

void MControlFont::SetControlTitle(const std::u16string& text) {
    m_title = text;
}

std::u16string MControlFont::GetControlTitle() const {
    return m_title;
}

void MControlFont::InspectControl(ControlProperties& properties) const {
    MControl::InspectControl(properties);
    // GetControlTitle is virtual, so the inspector shows a subclass's overridden title.
    properties.SetText("text", GetControlTitle());
    // A control whose images are missing draws nothing, which only this tells apart from a
    // blank one.
    properties.SetBool("hasPicture", HasPicture());
}

bool MControlFont::HasPicture() const {
    // True when the strip or any of the four state slots holds a picture. Frame sizes are not
    // checked.
    return m_image || std::any_of(std::begin(m_stateImages), std::end(m_stateImages),
                                  [](const StateImage& state) { return state.image != nullptr; });
}

// Also drops the cached font. Unlike SetControlTitle, it repaints.
void MControlFont::SetTitle(const std::u16string& text) {
    m_gdiFont.reset();
    SetControlTitle(text);
    UpdateControl(1, 0);
}

void MControlFont::SetAlignment(UINT horizontal) {
    // Goes through the two-argument form so an unchanged value causes no repaint. The vertical
    // alignment is kept.
    SetAlignment(horizontal, m_vAlign);
}

void MControlFont::SetVAlignment(UINT vertical) {
    // The same, keeping the horizontal alignment.
    SetAlignment(m_hAlign, vertical);
}

void MControlFont::SetAlignment(UINT horizontal, UINT vertical) {
    if (horizontal == m_hAlign && vertical == m_vAlign) {
        return;
    }
    m_hAlign = horizontal;
    m_vAlign = vertical;
    UpdateControl(1, 0);
}

// Stores the values without repainting, so the caller must ask for an update itself.
void MControlFont::SetFont(const std::u16string& face, int size, int style) {
    m_fontFace = face;
    m_fontSize = size;
    m_fontStyle = style;
    m_gdiFont.reset();
}

const FontFamily* MControlFont::GetFontFamily(const std::u16string& face) {
    // Null without a manager. The family belongs to the window's font cache.
    return m_manager ? m_manager->GetFontCache().FindTempFont(face) : nullptr;
}

const Font& MControlFont::GetGDIFont() {
    if (!m_gdiFont) {
        // Built lazily from the toolkit-wide face and this control's size and style bits. For
        // example, style 5 (bold and underline) gives bold weight, not italic, underlined.
        m_gdiFont.emplace(Manager::GetFontName(), m_fontSize,
                          (m_fontStyle & FontStyleBold) ? FontWeightBold : FontWeightNormal,
                          (m_fontStyle & FontStyleItalic) != 0, (m_fontStyle & FontStyleUnderline) != 0);
    }
    // The reference stays valid only until the next setter resets m_gdiFont.
    return *m_gdiFont;
}

// The order matches the index used by GetTextColor(state).
void MControlFont::SetTextColors(Argb normal, Argb hover, Argb pressed, Argb disabled) {
    m_textColors[0] = normal;
    m_textColors[1] = hover;
    m_textColors[2] = pressed;
    m_textColors[3] = disabled;
}

} // namespace tessel
