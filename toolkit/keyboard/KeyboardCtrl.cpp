// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/keyboard/KeyboardCtrl.h"

#include "toolkit/controls/CachedDrawing.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/MWindow.h"
#include "toolkit/keyboard/CKeyboardTips.h"
#include "toolkit/keyboard/MToolWindow.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/Window.h"

#include <algorithm>
#include <cstdlib>

namespace tessel {

namespace {

// Registers the control with the factory during static initialisation, so a "KeyboardCtrl" entry
// creates one; the factory's text argument and last flag are ignored.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"KeyboardCtrl", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<KeyboardCtrl>(parent, id, rect, visible);
    });

constexpr double kOutlineRoundness = 12;
constexpr float kOutlinePen = 2;
// An outline is centred on the key's edge: half the pen lies outside the key.
constexpr int kOutlineMargin = 2;

// Moves a rectangle without changing its size. It applies the key offset when a key is added, and
// maps a stored key rectangle to where it is shown.
CRect Shift(const CRect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Grows a rectangle on every side. For example, {10,10,20,20} grown by 2 gives {8,8,22,22}, so a
// repaint of that area takes in the outer half of the 2-pixel outline.
CRect Inflate(const CRect& r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

} // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {
    m_fontFace = u"Arail";
    m_fontSize = 10;
}

KeyboardCtrl::~KeyboardCtrl() = default;

// Re-applying the rectangle after the base initialisation gives the first repaint once the manager
// is attached.
void KeyboardCtrl::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    SetControlRect(m_rect);
}

void KeyboardCtrl::SetControlRect(const CRect& rect) {
    MPanel::SetControlRect(rect);
    if (m_visible) {
        UpdateControl(1);
    }
}

// ----- The key list -----

int KeyboardCtrl::AddKeyItem(const std::u16string& name, const std::u16string& description, UINT keyCode,
                             const CRect& rect) {
    // Keys are only appended, and ClearItem empties the list and resets the counter together, so a
    // key's index always equals its list position.
    std::lock_guard guard(m_keyLock);
    auto key = std::make_unique<KEY_INFO>();
    key->index = m_counter++;
    key->keyCode = keyCode;
    key->name = name;
    key->description = description;
    // The offset is applied once, at add time. For example, with offset (5,3), {0,0,40,40} is
    // stored as {5,3,45,43}. A later SetKeyPosition does not move keys already added.
    key->rect = Shift(rect, m_offsetX, m_offsetY);
    m_keys.push_back(std::move(key));
    return m_keys.back()->index;
}

void KeyboardCtrl::SetKeyPosition(int dx, int dy) {
    m_offsetX = dx;
    m_offsetY = dy;
}

// The key list, selection and kept checks change under the lock; the drag state and the balloon
// are reset outside it.
void KeyboardCtrl::ClearItem() {
    {
        std::lock_guard guard(m_keyLock);
        m_keys.clear();
        m_counter = 0;
        m_hover = -1;
        m_selected = -1;
        m_keptChecks.clear();
    }
    m_dragging = 0;
    m_pressInside = false;
    HideTips();
}

std::vector<KEY_INFO*> KeyboardCtrl::GetKeyItems() const {
    std::lock_guard guard(m_keyLock);
    std::vector<KEY_INFO*> keys;
    keys.reserve(m_keys.size());
    for (const auto& key : m_keys) {
        keys.push_back(key.get());
    }
    return keys;
}

int KeyboardCtrl::GetKeyCount() const {
    std::lock_guard guard(m_keyLock);
    return int(m_keys.size());
}

// Searches in list order, so when codes repeat only the first key is found. It takes no lock of
// its own; every caller in this file already holds m_keyLock.
KEY_INFO* KeyboardCtrl::FindByCode(UINT keyCode) const {
    for (const auto& key : m_keys) {
        if (key->keyCode == keyCode) {
            return key.get();
        }
    }
    return nullptr;
}

// Stored rectangles are relative to the control. For a control at (100,50), the key {5,3,45,43} is
// shown at {105,53,145,93}, which is what hit tests and drawing use.
CRect KeyboardCtrl::ShownRect(const KEY_INFO& key) const {
    return Shift(key.rect, m_rect.left, m_rect.top);
}

// Where keys overlap, the earliest key in the list wins. The result is a list position, compared
// directly with m_hover and m_selected.
int KeyboardCtrl::KeyAt(CPoint point) const {
    std::lock_guard guard(m_keyLock);
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (ShownRect(*m_keys[i]).Contains(point)) {
            return int(i);
        }
    }
    return -1;
}

// ----- Appearance and colours -----

BOOL KeyboardCtrl::SetKeyboardImage(const std::u16string& fileName) {
    m_picture = LoadSkinImage(fileName);
    // A failed load leaves no picture, so the stored path is emptied to match.
    m_imagePath = m_picture ? fileName : u"";
    ResetAllItemCheck(0);
    UpdateControl(1);
    return m_picture != nullptr;
}

// Sets both the colour and the saved colour, so a later press in non-RGB mode can switch the
// layout colour back on. Codes with no key are skipped, and a code listed in several rows ends
// with the last row's colour. No repaint here.
void KeyboardCtrl::ApplyLayout(std::span<const KeyColorRow> rows) {
    std::lock_guard guard(m_keyLock);
    for (const KeyColorRow& row : rows) {
        for (const UINT code : row.codes) {
            if (KEY_INFO* key = FindByCode(code)) {
                key->color = row.color;
                key->savedColor = row.color;
            }
        }
    }
}

// The preset matters only in RGB mode, and `color` only in RGB mode with preset 0. That
// flat-colour branch leaves each saved colour unchanged.
void KeyboardCtrl::SetLightModeColor(int preset, COLORREF color) {
    if (!m_rgbMode) {
        ApplyLayout(MonochromeLayout());
    } else if (preset != 0) {
        ApplyLayout(RainbowLayout());
    } else {
        std::lock_guard guard(m_keyLock);
        for (const auto& key : m_keys) {
            key->color = color;
        }
    }
    Repaint();
}

void KeyboardCtrl::SetKeyColor(UINT keyCode, COLORREF color) {
    std::lock_guard guard(m_keyLock);
    if (KEY_INFO* key = FindByCode(keyCode)) {
        key->color = color;
        key->savedColor = color;
    }
}

// m_selected is a list position, so it is compared with i. Saved colours are untouched.
void KeyboardCtrl::SetAllSelectColor(COLORREF color) {
    {
        std::lock_guard guard(m_keyLock);
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (int(i) == m_selected || m_keys[i]->checked) {
                m_keys[i]->color = color;
            }
        }
    }
    Repaint();
}

void KeyboardCtrl::ResetAllItemColor() {
    {
        std::lock_guard guard(m_keyLock);
        for (const auto& key : m_keys) {
            // Colour 0 means no light. Music mode then outlines nothing and light mode outlines
            // only pointed keys; saved colours stay, so a press can restore them.
            key->color = 0;
        }
    }
    Repaint();
}

// ----- Checks, descriptions and tips -----

void KeyboardCtrl::SetKeyCheck(UINT keyCode, BOOL on) {
    std::lock_guard guard(m_keyLock);
    if (KEY_INFO* key = FindByCode(keyCode)) {
        key->checked = on ? 1 : 0;
    }
}

// No repaint; each caller repaints after it.
void KeyboardCtrl::ClearChecksAndSelection() {
    std::lock_guard guard(m_keyLock);
    for (const auto& key : m_keys) {
        key->checked = 0;
    }
    m_selected = -1;
}

void KeyboardCtrl::ResetAllItemCheck(BOOL value) {
    {
        std::lock_guard guard(m_keyLock);
        for (const auto& key : m_keys) {
            key->checked = value ? 1 : 0;
        }
        m_selected = -1;
    }
    Repaint();
}

int KeyboardCtrl::GetCheckItemCount() const {
    std::lock_guard guard(m_keyLock);
    return int(
        std::count_if(m_keys.begin(), m_keys.end(), [](const auto& key) { return key->checked != 0; }));
}

void KeyboardCtrl::SetKeyDesc(UINT keyCode, const std::u16string& text) {
    std::lock_guard guard(m_keyLock);
    if (KEY_INFO* key = FindByCode(keyCode)) {
        // An empty text puts the key's name back as its description.
        key->description = text.empty() ? key->name : text;
    }
}

void KeyboardCtrl::SetTipKey(UINT keyCode, const std::u16string& description, const std::u16string& tipText) {
    std::lock_guard guard(m_keyLock);
    if (KEY_INFO* key = FindByCode(keyCode)) {
        key->description = description.empty() ? key->name : description;
        // A non-empty tip text makes the key outlined on the key page, and it becomes the second
        // line of the balloon.
        key->tipText = tipText;
    }
}

void KeyboardCtrl::ResetTipKey() {
    std::lock_guard guard(m_keyLock);
    for (const auto& key : m_keys) {
        key->checked = 0;
        key->reserved.clear();
        key->tipText.clear();
        key->description = key->name;
    }
    m_selected = -1;
}

// ----- The balloon -----

void KeyboardCtrl::SetTips(const KEY_INFO* key, const CRect& keyRect, BOOL show) {
    // With tips disabled even a hide request does nothing.
    if (!m_tipsEnabled) {
        return;
    }
    if (!show || !key) {
        HideTips();
        return;
    }
    // The balloon needs the host window as its owner and for mapping to screen coordinates.
    const HWND window = m_manager ? m_manager->GetPaintWnd() : nullptr;
    if (!window) {
        return;
    }
    // The balloon is created on first use and kept. If creation fails, m_tips stays null and the
    // next call tries again.
    if (!m_tips) {
        auto tips = std::make_unique<CKeyboardTips>();
        if (!tips->Create(window, u"KeyboardTip Window", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                          RECT{0, 0, CKeyboardTips::kWidth, CKeyboardTips::kHeight})) {
            return;
        }
        tips->LoadBKImage(u"img_tip_bk.png");
        m_tips = std::move(tips);
    }
    const CRect shown = Shift(keyRect, m_rect.left, m_rect.top);
    // The anchor is the key's top centre and `below` its bottom centre. A key shown at
    // {105,53,145,93} gives (125,53) and (125,93) before conversion, since the popup is placed in
    // screen coordinates.
    POINT anchor{shown.left + shown.Width() / 2, shown.top};
    POINT below{anchor.x, shown.bottom};
    ClientToScreen(window, &anchor);
    ClientToScreen(window, &below);
    // The second line says what the key does: its tip text, else its description.
    const std::u16string& detail = key->tipText.empty() ? key->description : key->tipText;
    m_tips->SetAirBladderMsg(key->name, u"Keyboard", detail, anchor, below);
    if (!m_tips->IsWindowVisible()) {
        // SW_SHOWNA shows the balloon without activating it, so focus stays with the host window.
        m_tips->ShowWindow(SW_SHOWNA);
    }
}

void KeyboardCtrl::HideTips() {
    if (m_tips && m_tips->IsWindowVisible()) {
        m_tips->ShowWindow(SW_HIDE);
    }
}

// ----- Input -----

CRect KeyboardCtrl::FrameRect() const {
    // Normalised so the press may lie at any corner. A press at (50,40) with the last drag point
    // at (20,70) gives {20,40,50,70}.
    return {std::min(m_press.x, m_lastDrag.x), std::min(m_press.y, m_lastDrag.y),
            std::max(m_press.x, m_lastDrag.x), std::max(m_press.y, m_lastDrag.y)};
}

void KeyboardCtrl::RecomputeFrameChecks() {
    // Only RGB mode lets a frame change checks.
    if (!m_rgbMode) {
        return;
    }
    const CRect frame = FrameRect();
    // A frame under kMinFrameSize in either direction (e.g. 4×30) checks no key itself, leaving
    // only the kept checks.
    const bool empty = frame.Width() < kMinFrameSize || frame.Height() < kMinFrameSize;
    std::lock_guard guard(m_keyLock);
    for (size_t i = 0; i < m_keys.size(); ++i) {
        // Positions beyond m_keptChecks, e.g. after it was cleared, count as not kept. A key is
        // checked when kept or touched by the frame, so unkept checks outside the frame are
        // dropped.
        const bool kept = i < m_keptChecks.size() && m_keptChecks[i];
        const bool inFrame = !empty && !IntersectRects(ShownRect(*m_keys[i]), frame).IsEmpty();
        m_keys[i]->checked = kept || inFrame;
    }
}

bool KeyboardCtrl::EndDrag() {
    const bool was = m_dragging;
    m_dragging = 0;
    m_pressInside = false;
    return was;
}

void KeyboardCtrl::SetDownPoint(CPoint point) {
    // Both points are reset, so the frame collapses to the point. Repainting only when a drag was
    // going on removes the dotted frame.
    m_press = point;
    m_lastDrag = point;
    if (EndDrag()) {
        Repaint();
    }
}

void KeyboardCtrl::RepaintKeys(std::initializer_list<int> positions) {
    CRect region;
    {
        std::lock_guard guard(m_keyLock);
        for (const int position : positions) {
            // Out-of-range positions, such as -1 for no hover, are skipped.
            if (position >= 0 && position < int(m_keys.size())) {
                region = UnionRects(region, Inflate(ShownRect(*m_keys[position]), kOutlineMargin));
            }
        }
    }
    // Clipped to the control; nothing is updated when no key area remains.
    region = IntersectRects(region, m_rect);
    if (!region.IsEmpty()) {
        UpdateControl(region, 0, 0);
    }
}

BOOL KeyboardCtrl::OnControlMouseMove(UINT flags, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    const bool inside = m_rect.Contains(point);
    // A drag needs frame selection on, a button held, the pointer inside and the press made
    // inside.
    if (m_frameSelect && (flags & (MK_LBUTTON | MK_RBUTTON)) && inside && m_pressInside) {
        // Measured from the last drag point, not the press. From (100,100), a move to (115,90) is
        // ignored, while (125,100) moves x by 25 and becomes the new drag point.
        if (std::abs(point.x - m_lastDrag.x) <= kDragThreshold &&
            std::abs(point.y - m_lastDrag.y) <= kDragThreshold) {
            return 1;
        }
        m_lastDrag = point;
        m_dragging = 1;
        RecomputeFrameChecks();
        Repaint();
        return 1;
    }
    const int before = m_hover;
    if (inside) {
        const KEY_INFO* hovered = nullptr;
        CRect hoveredRect;
        {
            std::lock_guard guard(m_keyLock);
            // The pointer is still over the hovered key: the balloon is refreshed and nothing is
            // repainted. The pointer and rectangle are copied under the lock because SetTips runs
            // without it.
            if (m_hover >= 0 && m_hover < int(m_keys.size()) && ShownRect(*m_keys[m_hover]).Contains(point)) {
                hovered = m_keys[m_hover].get();
                hoveredRect = hovered->rect;
            }
        }
        if (hovered) {
            SetTips(hovered, hoveredRect, 1);
            return 1;
        }
        // A newly hovered key gets its balloon only on the next move over it, through the branch
        // above.
        m_hover = -1;
        HideTips();
        m_hover = KeyAt(point);
    } else {
        m_hover = -1;
        HideTips();
    }
    if (m_hover != before) {
        // Only the old and new keys' areas are repainted.
        RepaintKeys({before, m_hover});
    }
    return 1;
}

BOOL KeyboardCtrl::OnControlLButtonDown(UINT flags, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // Ends any drag left over from an earlier press.
    if (EndDrag()) {
        Repaint();
    }
    const bool ctrl = (flags & MK_CONTROL) != 0;
    // Without Ctrl, a press in frame mode starts a new selection. Because this clears m_selected
    // first, `before` is then -1.
    if (m_frameSelect && !ctrl) {
        ClearChecksAndSelection();
        Repaint();
    }
    const int before = m_selected;
    if (!m_rect.Contains(point)) {
        // A press outside forgets where the press was and the checks kept for a Ctrl drag.
        m_pressInside = false;
        m_keptChecks.clear();
        if (m_selected != before) {
            Repaint();
        }
        return 1;
    }
    m_press = point;
    m_lastDrag = point;
    m_pressInside = true;
    m_hover = KeyAt(point);
    m_selected = m_hover;
    int index = -1;
    UINT code = 0;
    bool lightChanged = false;
    {
        std::lock_guard guard(m_keyLock);
        if (m_selected >= 0) {
            KEY_INFO& key = *m_keys[m_selected];
            index = key.index;
            code = key.keyCode;
            if (!m_rgbMode) {
                // Without RGB the press toggles the key's light. With saved colour 0x00FF00, the
                // first press sets 0 and the second restores 0x00FF00.
                key.color = key.color == 0 ? key.savedColor : 0;
                lightChanged = true;
            }
            // Ctrl+click adds the key to the multiple selection.
            if (m_frameSelect && ctrl) {
                key.checked = 1;
            }
        }
        // A frame dragged with Ctrl adds to the checks held now.
        m_keptChecks.assign(m_keys.size(), false);
        if (ctrl) {
            for (size_t i = 0; i < m_keys.size(); ++i) {
                m_keptChecks[i] = m_keys[i]->checked != 0;
            }
        }
    }
    m_currentCode = code;
    // Sends the key's index and code, or -1 and 0 when the press hit no key. It is sent before the
    // repaint.
    SendMessageW(NM_PRESSED, WPARAM(index), LPARAM(code));
    if (m_selected != before || lightChanged) {
        RepaintKeys({before, m_selected});
    }
    return 1;
}

BOOL KeyboardCtrl::OnControlLButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    if (EndDrag()) {
        Repaint();
    }
    // The release reports the key under the pointer now, which may differ from the pressed key; a
    // release outside reports nothing.
    m_keptChecks.clear();
    if (!m_rect.Contains(point)) {
        return 1;
    }
    const int before = m_selected;
    m_hover = KeyAt(point);
    m_selected = m_hover;
    int index = -1;
    UINT code = 0;
    {
        std::lock_guard guard(m_keyLock);
        if (m_selected >= 0) {
            index = m_keys[m_selected]->index;
            code = m_keys[m_selected]->keyCode;
        }
    }
    m_currentCode = code;
    SendMessageW(NM_CLICKED, WPARAM(index), LPARAM(code));
    if (m_selected != before) {
        RepaintKeys({before, m_selected});
    }
    return 1;
}

BOOL KeyboardCtrl::OnControlRButtonDown(UINT, CPoint point) {
    // Returning 0 with frame selection off leaves the right press unhandled.
    if (!m_enabled || !m_frameSelect) {
        return 0;
    }
    if (m_rect.Contains(point)) {
        // The drag measures from where the button went down.
        m_press = point;
        m_lastDrag = point;
        m_pressInside = true;
        // A right drag keeps no earlier checks, so the frame alone decides them.
        m_keptChecks.clear();
    } else {
        EndDrag();
    }
    return 1;
}

BOOL KeyboardCtrl::OnControlRButtonUp(UINT, CPoint point) {
    if (!m_enabled) {
        return 0;
    }
    // A finished drag reports the frame selection instead of a right click. The right-click path
    // below runs even with frame selection off.
    if (EndDrag()) {
        m_keptChecks.clear();
        SendMessageW(NM_FRAMESELECTED, 0, 0);
        Repaint();
        return 1;
    }
    if (!m_rect.Contains(point)) {
        Repaint();
        return 1;
    }
    const int before = m_selected;
    m_hover = KeyAt(point);
    m_selected = m_hover;
    int index = -1;
    UINT code = 0;
    {
        std::lock_guard guard(m_keyLock);
        if (m_selected >= 0) {
            index = m_keys[m_selected]->index;
            code = m_keys[m_selected]->keyCode;
        }
    }
    m_currentCode = code;
    SendMessageW(NM_RCLICK, WPARAM(index), LPARAM(code));
    if (m_selected != before) {
        RepaintKeys({before, m_selected});
    }
    return 1;
}

// ----- Drawing -----

bool KeyboardCtrl::OutlineOf(size_t position, Argb& color) const {
    // The caller holds m_keyLock and passes a position within the list.
    const KEY_INFO& key = *m_keys[position];
    const bool pointed = int(position) == m_hover || int(position) == m_selected || key.checked;
    switch (m_type) {
    // The key page outlines pointed keys and keys with tip text, all in the selection colour.
    case KEYBOARD_TYPE_KEYS:
        color = kSelectionColor;
        return pointed || !key.tipText.empty();
    case KEYBOARD_TYPE_LIGHT: {
        // A key's own colour wins whether or not it is pointed.
        if (key.color != 0) {
            color = ColorRefToArgb(key.color, 0xFF);
            return true;
        }
        if (!pointed) {
            return false;
        }
        // A pointed key without colour takes the colour of the nearest coloured key before it.
        color = kSelectionColor;
        // Scans backwards from the position before this one; at position 0 it makes no step. With
        // colours red, 0, blue, 0 and key 3 pointed, it stops at key 2 and takes blue. With no
        // coloured key before, the selection colour stays.
        for (size_t i = position; i-- > 0;) {
            if (m_keys[i]->color != 0) {
                color = ColorRefToArgb(m_keys[i]->color, 0xFF);
                break;
            }
        }
        return true;
    }
    case KEYBOARD_TYPE_MUSIC:
        if (key.color == 0) {
            return false;
        }
        color = ColorRefToArgb(key.color, 0xFF);
        return true;
    // The plain type and unknown values outline nothing.
    default:
        return false;
    }
}

BOOL KeyboardCtrl::DrawControl(Graphics& g, const CRect& clip) {
    const int width = m_rect.Width(), height = m_rect.Height();
    // An empty control draws nothing but still reports itself handled.
    if (width <= 0 || height <= 0) {
        return 1;
    }
    // The picture stretched over the control, kept until the size or the picture changes.
    if (m_picture) {
        DrawCached(*this, g, [this, width, height](Graphics& c) {
            // Frame 0 of the picture, scaled from its full size to the control's size.
            c.DrawImage(m_picture->Frame(0), IntRect{0, 0, m_picture->Width(), m_picture->Height()},
                        RectF(0, 0, width, height));
        });
    }
    {
        std::lock_guard guard(m_keyLock);
        for (size_t i = 0; i < m_keys.size(); ++i) {
            const CRect shown = ShownRect(*m_keys[i]);
            // Keys whose outline area misses the clip are skipped.
            if (IntersectRects(Inflate(shown, kOutlineMargin), clip).IsEmpty()) {
                continue;
            }
            Argb color;
            if (!OutlineOf(i, color)) {
                continue;
            }
            MRender::DrawRoundRectange(g, shown.left, shown.top, shown.Width(), shown.Height(),
                                       kOutlineRoundness, color, kOutlinePen, false, 0);
        }
    }
    if (m_dragging) {
        const CRect frame = FrameRect();
        // The half-pixel shift puts the 1-pixel dotted line on pixel centres so it stays sharp.
        g.DrawRectangle(Pen{kFrameColor, 1, DashStyle::Dot},
                        RectF(frame.left + 0.5, frame.top + 0.5, frame.Width(), frame.Height()));
    }
    return 1;
}

void KeyboardCtrl::InspectControl(ControlProperties& properties) const {
    MPanel::InspectControl(properties);
    std::vector<ControlProperties> keys;
    {
        std::lock_guard guard(m_keyLock);
        for (const auto& key : m_keys) {
            ControlProperties entry;
            entry.SetInt("code", key->keyCode);
            // Rectangles are reported as stored, in control coordinates, not where they are shown.
            entry.SetRect("rect", key->rect);
            entry.SetInt("color", key->color);
            entry.SetBool("checked", key->checked != 0);
            keys.push_back(std::move(entry));
        }
    }
    properties.SetInt("selected", m_selected);
    properties.SetObjects("keys", keys);
}

} // namespace tessel
