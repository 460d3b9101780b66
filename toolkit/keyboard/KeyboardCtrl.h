// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/keyboard/KeyColorLayouts.h"
#include "toolkit/platform/draw/Image.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessel {

class CKeyboardTips;

/// One key of a keyboard control. The program reads these records through GetKeyItems.
struct KEY_INFO {
    /// Position in the key list when the key was added.
    int index = 0;
    /// The code the key is found by (a USB HID keyboard usage for ordinary keys).
    UINT keyCode = 0;
    /// Shown as the balloon's title.
    std::u16string name;
    /// Replaced by SetKeyDesc and SetTipKey; the name again after ResetTipKey.
    std::u16string description;
    /// Always empty.
    std::u16string reserved;
    /// A key with a tip text is outlined on the key page and its balloon shows the text.
    std::u16string tipText;
    /// In control coordinates, already shifted by the key offset.
    CRect rect;
    /// Part of the multiple selection.
    BOOL checked = 0;
    /// The key's light colour (COLORREF); 0 means none.
    COLORREF color = 0;
    /// The colour last given by SetKeyColor, which switches the key's light back on.
    COLORREF savedColor = 0;
};

/// What a keyboard control outlines over its picture.
enum KeyboardType : int {
    KEYBOARD_TYPE_KEYS = 1,   ///< key assignment: hover, selection, checks and tips in one colour
    KEYBOARD_TYPE_LIGHT = 2,  ///< lighting: coloured keys, and the pointed keys in their colour
    KEYBOARD_TYPE_MUSIC = 3,  ///< music lighting: coloured keys only
    KEYBOARD_TYPE_PLAIN = 100 ///< nothing
};

/// A picture of the keyboard whose keys the user points at and picks: hover, a selected key, a
/// set of checked keys (by Ctrl+click or a dragged frame), per-key colours, and a balloon with
/// the key's function. It reports presses, clicks and right clicks with (key index, key code).
///
/// Key rectangles are in the control's own coordinates and do not move with the control. The key
/// records belong to the control: pointers from GetKeyItems stay valid until ClearItem or the
/// control's destruction. The stretched picture is kept between paints, and a hover change
/// repaints only the keys whose outline changed.
class TESSEL_EXPORT KeyboardCtrl : public MPanel {
public:
    /// The outline colour of the key page, and of the lighting page's pointed keys without colour.
    static constexpr Argb kSelectionColor = 0xFFFF3300;
    /// The dotted frame of a frame selection.
    static constexpr Argb kFrameColor = 0xFE4CFF29;
    /// How far (in both directions) the pointer must move from the last drag point to drag.
    static constexpr int kDragThreshold = 20;
    /// Frames narrower or lower than this check nothing.
    static constexpr int kMinFrameSize = 6;

    KeyboardCtrl(MObject* parent, UINT id, const CRect& rect, BOOL visible);
    ~KeyboardCtrl() override;

    const char16_t* GetClassNameW() const override { return u"KeyboardCtrl"; }
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    /// Stores the rectangle and, when visible, repaints it. Keys keep their control coordinates.
    void SetControlRect(const CRect& rect) override;
    void InitControl(PaintManager* manager) override;
    BOOL OnControlMouseMove(UINT flags, CPoint point) override;
    BOOL OnControlLButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlLButtonUp(UINT flags, CPoint point) override;
    BOOL OnControlRButtonDown(UINT flags, CPoint point) override;
    BOOL OnControlRButtonUp(UINT flags, CPoint point) override;
    /// Adds "keys": each key's code, rect (control coordinates), color and checked; and
    /// "selected" (the selected key's index, -1 for none).
    void InspectControl(ControlProperties& properties) const override;
    /// Whether the keyboard picture was found.
    bool HasPicture() const override { return m_picture != nullptr; }

    // The key list.
    /// Appends a key (unchecked, colour 0), its rectangle shifted by the key offset; returns its index.
    int AddKeyItem(const std::u16string& name, const std::u16string& description, UINT keyCode,
                   const CRect& rect);
    /// The offset added to the rectangles of keys added afterwards.
    void SetKeyPosition(int dx, int dy);
    /// Deletes every key and forgets the hover key, the selection, the drag and the running
    /// counter; hides the balloon. No repaint.
    void ClearItem();
    /// The key records in list order; they stay owned by the control and valid until ClearItem
    /// or destruction.
    std::vector<KEY_INFO*> GetKeyItems() const;
    int GetKeyCount() const;

    // Appearance.
    /// Loads the picture from the images folder (none when that fails), then clears every check
    /// and the selection and repaints.
    BOOL SetKeyboardImage(const std::u16string& fileName);
    /// The drawing mode (KeyboardType); no repaint by itself.
    void SetKeyboardType(int mode) { m_type = mode; }
    int GetKeyboardType() const { return m_type; }
    /// Stored only.
    void SetKeyboardBkgColor(COLORREF color, const CRect& rect) {
        m_backColor = color;
        m_backRect = rect;
    }
    void SetRGBMode(int on) { m_rgbMode = on != 0; }
    BOOL GetRGBMode() const { return m_rgbMode; }

    // Colours.
    /// Colours every key: the monochrome layout when RGB mode is off; with RGB mode on the
    /// rainbow layout for a nonzero preset, else `color` for every key. Repaints.
    void SetLightModeColor(int preset, COLORREF color);
    /// Colour and saved colour of the first key with the code (no repaint).
    void SetKeyColor(UINT keyCode, COLORREF color);
    /// Gives the colour to the selected key and every checked key, then repaints.
    void SetAllSelectColor(COLORREF color);
    /// Every colour 0; repaints.
    void ResetAllItemColor();

    // Checks, descriptions and tips.
    /// Checks or unchecks the first key with the code (no repaint).
    void SetKeyCheck(UINT keyCode, BOOL on);
    /// Every key's check = `value`, selection cleared; repaints.
    void ResetAllItemCheck(BOOL value);
    int GetCheckItemCount() const;
    /// Description of the first key with the code = `text`, or its name when empty.
    void SetKeyDesc(UINT keyCode, const std::u16string& text);
    /// For the first key with the code: description (its name when empty) and tip text.
    void SetTipKey(UINT keyCode, const std::u16string& description, const std::u16string& tipText);
    /// Every key unchecked, tip and reserved texts emptied, description = name; selection cleared.
    /// No repaint.
    void ResetTipKey();

    // Selection and behaviour.
    void EnableFrameSelect(BOOL on) { m_frameSelect = on; }
    BOOL IsFrameSelectEnabled() const { return m_frameSelect; }
    void EnableKBTips(BOOL on) { m_tipsEnabled = on; }
    /// The code of the key of the last press, click or right click; 0 when it hit no key.
    UINT GetCurrentKeyValue() const { return m_currentCode; }
    int GetHoverIndex() const { return m_hover; }
    int GetSelectedIndex() const { return m_selected; }
    BOOL IsFrameDragging() const { return m_dragging; }
    /// Shows (or hides) the balloon for a key whose rectangle is `keyRect` (control coordinates);
    /// only when tips are enabled. The key is read at once, not kept.
    void SetTips(const KEY_INFO* key, const CRect& keyRect, BOOL show);
    /// Ends a frame drag at `point`.
    void SetDownPoint(CPoint point);
    /// The balloon window, null before the first tip; owned by the control.
    CKeyboardTips* GetTipsWindow() const { return m_tips.get(); }

private:
    /// The first key (list position) containing a point of window coordinates; -1 for none.
    int KeyAt(CPoint point) const;
    KEY_INFO* FindByCode(UINT keyCode) const;
    /// The key's rectangle where it is shown (window coordinates).
    CRect ShownRect(const KEY_INFO& key) const;
    /// Whether the key at a list position is outlined, and in which colour.
    bool OutlineOf(size_t position, Argb& color) const;
    /// Repaints the places of the keys at the given list positions (-1 ignored).
    void RepaintKeys(std::initializer_list<int> positions);
    void RecomputeFrameChecks();
    /// The frame between the press point and the last drag point, normalised.
    CRect FrameRect() const;
    void ClearChecksAndSelection();
    void ApplyLayout(std::span<const KeyColorRow> rows);
    void HideTips();
    /// Ends a drag; true when one was going on.
    bool EndDrag();
    void Repaint() { UpdateControl(0); }

    std::vector<std::unique_ptr<KEY_INFO>> m_keys;
    mutable std::recursive_mutex m_keyLock;
    BOOL m_tipsEnabled = 0;
    int m_counter = 0;
    int m_hover = -1;
    int m_selected = -1;
    std::unique_ptr<Image> m_picture;
    int m_offsetX = 0;
    int m_offsetY = 0;
    UINT m_currentCode = 0;
    int m_type = KEYBOARD_TYPE_KEYS;
    CRect m_backRect;
    COLORREF m_backColor = 0x565656;
    bool m_rgbMode = false;
    BOOL m_frameSelect = 0;
    BOOL m_dragging = 0;
    bool m_pressInside = false;
    CPoint m_press;
    CPoint m_lastDrag;
    /// Checks held before a Ctrl press, which a frame drag adds to.
    std::vector<bool> m_keptChecks;
    std::unique_ptr<CKeyboardTips> m_tips;
    /// The picture stretched to the control's size, made again only when the size or the
    /// picture changes.
    std::unique_ptr<Surface> m_stretched;
};

} // namespace tessel
