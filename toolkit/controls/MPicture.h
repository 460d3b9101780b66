// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControlFont.h"
#include "toolkit/platform/draw/Image.h"

#include <memory>
#include <string>

namespace tessel {

/// How a picture fills its control.
enum enumShowMode {
    SHOW_MODE_ALIGN = 0,     ///< at its own size, placed by the control's alignments
    SHOW_MODE_TILE = 1,      ///< repeated from the top-left corner, cut at the edges
    SHOW_MODE_STRETCH = 2,   ///< stretched to the whole control
    SHOW_MODE_FRAME = 3,     ///< a nine-grid with one corner size
    SHOW_MODE_FRAME_MID = 4, ///< a nine-grid with four border sizes
    SHOW_MODE_CUSTOM = 5,    ///< a source rectangle stretched to the whole control
};

/// Where a picture is drawn from and how: the first frame of a strip, the mode, the control's
/// alignments (mode 0), the corner (mode 3), the margins (mode 4) and the source (mode 5).
struct PictureLayout {
    int frameWidth = 0;
    int frameHeight = 0;
    enumShowMode mode = SHOW_MODE_ALIGN;
    UINT hAlign = 0;
    UINT vAlign = 4;
    int corner = 4;
    RECT margins{};
    CRect custom{};
};

/// Draws `image` into `dst` as `layout` says.
TESSEL_EXPORT void DrawPicture(Graphics& g, const Surface& image, const IntRect& dst,
                               const PictureLayout& layout);

/// A picture control. Unlike other controls it owns its picture, read straight from the images
/// folder or from a resource of the program, and frees it when replaced.
class TESSEL_EXPORT MPicture : public MControlFont {
public:
    MPicture(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled);

    const char16_t* GetClassNameW() const override { return u"MPicture"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    /// Loads images folder + name (the previous picture is freed first); a strip of `frames`
    /// frames (below 1: one). 0, and no picture, when it cannot be loaded. Needs no window.
    BOOL SetImage(const std::u16string& fileName, int frames) override;
    /// The same from a picture resource of the program.
    BOOL SetImage(int resourceId, const std::u16string& resourceType, int frames) override;

    /// Sets the mode (and the corner for mode 3); 0 and nothing changes when both are the current
    /// ones, else 1 and a repaint.
    BOOL SetShowMode(enumShowMode mode, int corner = 4);
    /// Selects mode 4 with these border sizes; returns 1.
    BOOL SetShowModeMID(int left, int top, int right, int bottom);
    /// The source rectangle of mode 5 (in picture pixels); stored only.
    void SetCustomRect(const CRect& rect) { m_layout.custom = rect; }
    enumShowMode GetShowMode() const { return m_layout.mode; }
    bool HasPicture() const override { return m_picture != nullptr; }

private:
    BOOL TakePicture(std::unique_ptr<Image> picture, int frames);

    std::unique_ptr<Image> m_picture;
    PictureLayout m_layout;
};

} // namespace tessel
