// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MButton.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/Window.h"

namespace tessel {

namespace {

template <typename T>
ControlFactory::Maker TitledMaker() {
    // Builds the factory's maker for a button class whose constructor takes the title; all five
    // classes registered below share this constructor signature.
    return [](MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
              BOOL enabled) { return std::make_unique<T>(parent, id, rect, title, visible, enabled); };
}

// Runs during static initialisation and registers each button class under its name; the && chain
// stops at the first Register that returns false, so the names after it are not registered.
[[maybe_unused]] const bool kRegistered =
    ControlFactory::Register(u"MButton", TitledMaker<MButton>()) &&
    ControlFactory::Register(u"CImageButton", TitledMaker<CImageButton>()) &&
    ControlFactory::Register(u"MButton2", TitledMaker<MButton2>()) &&
    ControlFactory::Register(u"CTextButton", TitledMaker<CTextButton>()) &&
    ControlFactory::Register(u"LayerButton", TitledMaker<LayerButton>());

// The title is drawn as one centred line, cut at a word with an ellipsis when too long, and '&' is
// drawn as itself rather than as a mnemonic marker.
constexpr uint32_t kTitleFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOPREFIX;

// Forces full alpha so that a colour given with alpha 0 still shows; for example, 0x00336699
// becomes 0xFF336699.
Argb Opaque(Argb color) {
    return color | 0xFF000000u;
}

} // namespace

// ----- MButton -----

MButton::MButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                 BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    m_hAlign = 1;
    // The starting state follows the enabled flag, so a button created disabled shows its disabled
    // slice from its first paint.
    m_state = enabled ? kNormal : kDisabled;
}

BOOL MButton::SetIconImage(const std::u16string& fileName, int frames) {
    // Without a paint manager there is no image cache, so the call fails and returns 0.
    const ImgResInfo* info = m_manager ? m_manager->GetImageCache().AddImgResInfo(fileName, frames) : nullptr;
    if (!info) {
        return 0;
    }
    m_icon = &info->Picture();
    // A frame count below 1 is stored as 1; for example, 0 or -3 both give one frame.
    m_iconFrames = frames < 1 ? 1 : frames;
    return 1;
}

void MButton::SetFrameSize(int size) {
    m_frameSize = size;
    // This flag makes DrawStateFrame use this size instead of kDefaultCorner; the 8 in the field
    // is only reported by GetFrameSize until then.
    m_frameSizeSet = true;
    // Every cached slice uses the corner size, so the cache is rebuilt and not just repainted.
    UpdateControl(1);
}

void MButton::SetTextRect(const CRect& rect) {
    m_textRect = rect;
    UpdateControl(1);
}

bool MButton::SetState(int state) {
    // Returns without repainting when nothing changed, so OnControlMouseMove can call this on
    // every move.
    if (state == m_state) {
        return false;
    }
    m_state = state;
    // Only a repaint is needed: the cache already holds every state's slice.
    UpdateControl(0);
    return true;
}

void MButton::SetControlEnabled(BOOL on) {
    MControlFont::SetControlEnabled(on);
    // Drops any press in progress, so a release after the enabled state changes cannot click.
    m_pressed = 0;
    // Sets the state directly rather than through SetState.
    m_state = on ? kNormal : kDisabled;
}

// The base version does nothing; CImageButton uses this hook for its cursor and balloon.
void MButton::OnHoverChange(bool) {}

BOOL MButton::OnControlMouseMove(UINT, CPoint point) {
    const bool inside = m_rect.Contains(point);
    // Hover is tracked even while the button is disabled or held down, so OnHoverChange sees every
    // enter and every leave.
    if (inside != m_hovering) {
        m_hovering = inside;
        OnHoverChange(inside);
    }
    // While the button is held, moving off it keeps the pressed look; the release decides the
    // outcome.
    if (!m_enabled || m_pressed) {
        return 0;
    }
    SetState(inside ? kHover : kNormal);
    return inside;
}

BOOL MButton::OnControlLButtonDown(UINT, CPoint point) {
    if (!m_enabled || !m_rect.Contains(point)) {
        return 0;
    }
    // The latch stays set until the release, which uses it to tell a click from a drag that began
    // elsewhere.
    m_pressed = 1;
    SetState(kPressed);
    SendMessageW(NM_PRESSED, 0, 0);
    return 1;
}

BOOL MButton::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // Both the latch and the pressed state must hold. A press elsewhere that is released here does
    // not click.
    const bool wasPressed = m_pressed && m_state == kPressed;
    m_pressed = 0;
    // Releasing outside sends nothing, but still returns 1 so the release is consumed.
    if (!m_rect.Contains(point)) {
        SetState(kNormal);
        return 1;
    }
    SetState(kHover);
    if (wasPressed) {
        SendMessageW(NM_CLICKED, 0, 0);
    }
    return 1;
}

BOOL MButton::OnControlKeyDown(UINT vk, UINT repeat, UINT modifiers) {
    // The base handler sees the key first; once it has taken the key, no click follows.
    if (MControlFont::OnControlKeyDown(vk, repeat, modifiers)) {
        return 1;
    }
    // Only unmodified Space or Enter counts. A key click sends NM_CLICKED without a preceding
    // NM_PRESSED.
    if (!m_focused || !m_enabled || modifiers != 0 || (vk != VK_SPACE && vk != VK_RETURN)) {
        return 0;
    }
    SendMessageW(NM_CLICKED, 0, 0);
    return 1;
}

BOOL MButton::DrawControl(Graphics& g, const CRect&) {
    const int w = m_rect.Width(), h = m_rect.Height();
    // A zero-sized button draws nothing but still reports that it drew.
    if (w <= 0 || h <= 0) {
        return 1;
    }
    const int slices = SliceCount();
    const int shown = std::clamp(ShownSlice(), 0, slices - 1);
    // The cache is one strip of all slices side by side. For an 80×30 button with four slices, the
    // strip is 320×30, and the hover state shows IntRect{80, 0, 80, 30}. The shown slice is
    // clamped into range. The lambda draws every slice, and m_cacheBuilds counts how many times it
    // runs.
    DrawCached(*this, g, w * slices, h, IntRect{shown * w, 0, w, h}, [&](Graphics& c) {
        ++m_cacheBuilds;
        for (int s = 0; s < slices; ++s) {
            DrawState(c, s, IntRect{s * w, 0, w, h});
        }
    });
    return 1;
}

void MButton::DrawStateFrame(Graphics& g, int slot, const IntRect& slice) {
    const StateImage& image = GetStateImage(slot);
    if (!image.image) {
        return;
    }
    // The corner comes from SetFrameSize when one was given, otherwise from kDefaultCorner (12).
    MRender::DrawImageFrame(g, *image.image, slice, 0, 0, image.width, image.height,
                            m_frameSizeSet ? m_frameSize : kDefaultCorner);
}

void MButton::DrawStateCentred(Graphics& g, int slot, const IntRect& box, uint8_t alpha) {
    const StateImage& image = GetStateImage(slot);
    if (!image.image) {
        return;
    }
    // An image larger than the box gets a negative offset and overhangs both sides equally; for
    // example, box width 40 and image width 50 give x = box.x - 5.
    const int x = box.x + (box.width - image.width) / 2, y = box.y + (box.height - image.height) / 2;
    g.DrawImage(*image.image, IntRect{0, 0, image.width, image.height},
                RectF(x, y, image.width, image.height), alpha);
}

void MButton::DrawTitle(Graphics& g, const IntRect& slice, Argb color, uint32_t extraFormat) {
    if (m_title.empty()) {
        return;
    }
    IntRect box = slice;
    // The text rectangle is relative to the button, so it is shifted by the slice's origin in the
    // cache; for example, slice x 160 and text left 10 give x 170.
    if (!m_textRect.IsEmpty()) {
        box = IntRect{slice.x + m_textRect.left, slice.y + m_textRect.top, m_textRect.Width(),
                      m_textRect.Height()};
    }
    g.DrawText(m_title, box, GetGDIFont(), Opaque(color), kTitleFormat | extraFormat);
}

void MButton::DrawState(Graphics& g, int state, const IntRect& slice) {
    DrawStateFrame(g, state, slice);
    DrawTitle(g, slice, GetTextColor(state));
}

// ----- CImageButton -----

CImageButton::CImageButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                           BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
    m_cursor = IDC_HAND;
}

void CImageButton::DrawState(Graphics& g, int state, const IntRect& slice) {
    // Draws no frame and no title, only the state picture.
    DrawStateCentred(g, state, slice);
}

void CImageButton::OnHoverChange(bool inside) {
    // The cursor goes back to the arrow on leaving, even when no balloon is shown.
    if (!inside) {
        ::tessel::SetCursor(IDC_ARROW);
    }
    if (m_balloonMode == 0 || !m_manager) {
        return;
    }
    if (!inside) {
        m_manager->ShowAirBladder(0, m_id);
        return;
    }
    const HWND window = m_manager->GetPaintWnd();
    // Mode 1 anchors at the right edge and any other non-zero mode at the left edge, both at
    // mid-height. The point is converted to screen coordinates for the balloon.
    POINT anchor{m_balloonMode == 1 ? m_rect.right : m_rect.left, m_rect.top + m_rect.Height() / 2};
    ClientToScreen(window, &anchor);
    m_manager->SetAirBladderMsg(m_title, anchor, AIRBLADDER_TYPE_STAY,
                                m_balloonMode == 1 ? AIRBLADDER_MODE_RIGHT : AIRBLADDER_MODE_LEFT);
    m_manager->ShowAirBladder(1, m_id);
}

// ----- MButton2 -----

MButton2::MButton2(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                   BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
    m_cursor = IDC_HAND;
}

void MButton2::DrawState(Graphics& g, int state, const IntRect& slice) {
    DrawStateFrame(g, state, slice);
    // The colours are fixed per state; disabled is tested first, and hover and normal share the
    // last colour.
    const ColorRef color = state == kDisabled ? 0x808080 : state == kPressed ? 0xEDE338 : 0x676316;
    DrawTitle(g, slice, ColorRefToArgb(color, 0xFF));
}

// ----- CTextButton -----

CTextButton::CTextButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                         BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
    // Hover and pressed share one colour by default.
    SetTextColors(0xFFFFFFFF, 0xFF37FF45, 0xFF37FF45, 0xFF808080);
}

void CTextButton::SetTextButtonColor(Argb normal, Argb hover, Argb pressed, Argb disabled) {
    SetTextColors(normal, hover, pressed, disabled);
    // The colours are drawn into every cached slice, so the cache is rebuilt.
    UpdateControl(1);
}

void CTextButton::DrawState(Graphics& g, int state, const IntRect& slice) {
    DrawTitle(g, slice, GetTextColor(state));
}

// ----- LayerButton -----

LayerButton::LayerButton(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                         BOOL enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
    m_fontStyle = FontStyleBold;
    // Normal and hover share one colour; only pressed and disabled differ.
    SetTextColors(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF3300, 0xFF808080);
}

BOOL LayerButton::SetIcon(int slot, const std::u16string& fileName) {
    // The four public setters pass slots 0 to 3 only.
    return LoadCachedPicture(*this, fileName, m_icons[slot]) ? 1 : 0;
}

BOOL LayerButton::SetCheck(BOOL on) {
    // Any non-zero value is stored as 1, so that, for example, 2 compared with 1 does not count as
    // a change.
    const BOOL check = on ? 1 : 0;
    if (check != m_checked) {
        m_checked = check;
        // A repaint is enough: the checked look is the pressed slice, which is already cached.
        UpdateControl(0);
    }
    return m_checked;
}

int LayerButton::ShownSlice() const {
    // Disabled takes precedence over checked. A checked button shows the pressed slice even while
    // hovered.
    if (m_state == kDisabled) {
        return kDisabled;
    }
    return m_checked ? kPressed : m_state;
}

BOOL LayerButton::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // Unlike MButton, this neither keeps the latch nor checks the state before clicking; releasing
    // outside still returns 1.
    m_pressed = 0;
    if (!m_rect.Contains(point)) {
        SetState(kNormal);
        return 1;
    }
    // Any release over it counts, wherever the press began.
    SetState(kHover);
    SendMessageW(NM_CLICKED, 0, 0);
    return 1;
}

void LayerButton::DrawState(Graphics& g, int state, const IntRect& slice) {
    DrawStateFrame(g, state, slice);
    if (const StateImage& icon = m_icons[state]; icon.image) {
        // The icon is stretched to 26×15 at the slice's left edge, with its top 8 pixels above the
        // slice's middle.
        g.DrawImage(*icon.image, IntRect{0, 0, icon.width, icon.height},
                    RectF(slice.x, slice.y + slice.height / 2 - 8, kIconWidth, kIconHeight));
    }
    // Titles keep 30 pixels clear on each side, so slices 60 pixels wide or narrower get none; a
    // width of 100 leaves a title box of 40.
    if (slice.width > 60) {
        DrawTitle(g, IntRect{slice.x + 30, slice.y, slice.width - 60, slice.height}, GetTextColor(state));
    }
}

void LayerButton::InspectControl(ControlProperties& properties) const {
    MButton::InspectControl(properties);
    properties.SetBool("checked", m_checked != 0);
}

} // namespace tessel
